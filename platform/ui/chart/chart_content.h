// Everything that a chart shows, free of how it is drawn.
#pragma once

#include "platform/ui/chart/chart_series.h"

#include <memory>
#include <optional>

namespace vellum {

enum class AxisSide { Left, Bottom };

// Texts are the labels of the bars.
enum class AxisLabels { None, Values, Texts };

struct ChartAxis
{
    QString title;
    AxisLabels labels = AxisLabels::Values;
    QString datePattern;                 // not empty: the values are moments, labelled in local time
    double increment = 0;                // the smallest step between two labelled numbers
    std::optional<AxisRange> fixedRange; // set by zooming and by the editor; without it the axis fits the series

    bool IsDateTime() const { return !datePattern.isEmpty(); }
};

struct ChartContent
{
    std::vector<std::unique_ptr<ChartSeries>> series;
    ChartAxis left;
    ChartAxis bottom;
    QString title;
    bool titleVisible = false;
    bool legendVisible = false;
    bool view3D = false;

    ChartAxis& Axis(AxisSide side) { return side == AxisSide::Left ? left : bottom; }
    const ChartAxis& Axis(AxisSide side) const { return side == AxisSide::Left ? left : bottom; }

    // The active series that have points.
    std::vector<const ChartSeries*> DrawnSeries() const;
};

} // namespace vellum
