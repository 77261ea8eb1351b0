// What the charts have in common: the colours of their series and the three kinds of axis.
#pragma once

#include "platform/ui/chart/chart.h"

namespace vellum::client {

inline constexpr double WholeNumbers = 1; // as the increment of an axis

// Black outside the palette.
QColor GetSeriesColour(int index);

// The first free colour of the palette from `index` on, or else one that the chart makes up.
QColor FreeSeriesColour(const Chart& chart, int index);

// Each sets all that another chart type may have left on the axis, apart from a range that the user has fixed.
void ShowNumbers(ChartAxis& axis, const QString& title, double increment = 0);
void ShowTimes(ChartAxis& axis);
void ShowTexts(ChartAxis& axis, const QString& title);

// The first with exactly that title; null when there is none.
ChartSeries* FindSeriesByTitle(Chart& chart, const QString& title);

} // namespace vellum::client
