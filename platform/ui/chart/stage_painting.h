// Paints what lies between the axes: the grid, in the 3-D view the walls and the floor, and the series.
#pragma once

#include "platform/ui/chart/axis_ticks.h"
#include "platform/ui/chart/projection.h"

class QPainter;

namespace vellum {

// How far the back of the stage is shifted against its front; null for a flat chart.
QPoint StageDepth(const ChartContent& content, QSize chartSize);

void PaintBackdrop(QPainter& painter, const Projection& projection, std::span<const AxisTick> bottomTicks,
                   std::span<const AxisTick> leftTicks);

void PaintSeries(QPainter& painter, const ChartContent& content, const Projection& projection);

} // namespace vellum
