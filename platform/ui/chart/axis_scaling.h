// Which range of values an axis shows.
#pragma once

#include "platform/ui/chart/chart_content.h"

namespace vellum {

// Holds the drawn series with some air around them.
AxisRange FittingRange(const ChartContent& content, AxisSide side);

// The fixed range, or else the fitting one. It is always finite and never too narrow to draw.
AxisRange RangeToShow(const ChartContent& content, AxisSide side);

// True for the axis along which a series' bars stand side by side.
bool IsPositionAxis(SeriesKind kind, AxisSide side);

// The distance from one bar of a series to the next, on its position axis.
double BarPitch(const ChartSeries& series);

} // namespace vellum
