// Paints upright, horizontal and Gantt bars: rectangles when flat, boxes in the 3-D view.
#pragma once

#include "platform/ui/chart/projection.h"

class QPainter;

namespace vellum {

// The series are all of one kind. Upright and horizontal bars share the room of their position side by side; Gantt
// bars lie on top of those of the series before.
void PaintBars(QPainter& painter, std::span<const ChartSeries* const> group, const Projection& projection);

} // namespace vellum
