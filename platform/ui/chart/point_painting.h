// Paints line and point series. The work grows with the pixels, and only a quick scan with the points.
#pragma once

#include "platform/ui/chart/projection.h"

class QPainter;

namespace vellum {

void PaintLine(QPainter& painter, const ChartSeries& series, const Projection& projection);

// A marker for each point.
void PaintPoints(QPainter& painter, const ChartSeries& series, const Projection& projection);

} // namespace vellum
