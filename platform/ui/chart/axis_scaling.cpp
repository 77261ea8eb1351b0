/*
 * Works out the range of values an axis shows. Each drawn series states its extent and the air it
 * wants; these are merged, clamped to what can be drawn, and only then is the air added as a share
 * of the whole. A fixed range replaces that result but passes through the same limits and the same
 * least width. Bars need room for their own thickness, so the axis they stand along is widened by
 * their pitch instead.
 */
#include "platform/ui/chart/axis_scaling.h"

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

constexpr double LittleAir = 0.01;
constexpr double Air = 0.03;
constexpr double AirForMarks = 0.1;
constexpr double Second = 1000;
// Far enough below the largest double, about 1.8e308, that the size of a range and its air stay
// finite.
constexpr double LargestNumber = 1e200;
constexpr double NarrowestNumbers = 1e-200;
constexpr double NarrowestShare = 1e-12;          // of the values; below it neighbouring pixels cannot be told apart
constexpr AxisRange Calendar = {-6.2e13, 2.5e14}; // the years 5 to 9890

AxisRange Widened(AxisRange range, double by)
{
    return {range.lower - by, range.upper + by};
}

AxisRange Clamped(AxisRange range, AxisRange limits)
{
    return {std::clamp(range.lower, limits.lower, limits.upper), std::clamp(range.upper, limits.lower, limits.upper)};
}

AxisRange LimitsOf(const ChartAxis& axis)
{
    return axis.IsDateTime() ? Calendar : AxisRange{-LargestNumber, LargestNumber};
}

// The air that a series needs beyond its extent is a share of the whole axis, so it is added last.
struct Demand
{
    AxisRange extent;
    double airBelow = 0;
    double airAbove = 0;
};

Demand DemandOf(const ChartSeries& series, AxisSide side)
{
    const AxisRange extent = side == AxisSide::Bottom ? series.XExtent() : series.YExtent();
    // Half a pitch holds the outer half of the end bars, and the rest is a small margin. Five bars
    // at 1 to 5 have a pitch of 1 and get 0.45 to 5.55.
    if (IsPositionAxis(series.Kind(), side))
        return {Widened(extent, BarPitch(series) * 0.55)};

    switch (series.Kind()) {
    case SeriesKind::Bars:
    case SeriesKind::HorizontalBars:
        // Bars grow from zero, so zero is always in the range and gets no air below it. The top is
        // at least 1, which gives bars that are all zero an axis with some height.
        return {{std::min(extent.lower, 0.0), std::max(extent.upper, 1.0)}, 0, series.valueMarks ? AirForMarks : Air};
    case SeriesKind::Line:
        if (side == AxisSide::Bottom)
            return series.pointMarkers ? Demand{extent, LittleAir, LittleAir} : Demand{extent};
        break;
    case SeriesKind::Gantt:
        return {extent, LittleAir, LittleAir};
    case SeriesKind::Points:
        break;
    }
    return {extent, Air, Air};
}

} // namespace

AxisRange FittingRange(const ChartContent& content, AxisSide side)
{
    const auto drawn = content.DrawnSeries();
    if (drawn.empty())
        return {0, 1};

    // Starts from a real series, because an empty start of 0 to 0 would pull zero into every
    // range. Merging the first one again below changes nothing.
    Demand all = DemandOf(*drawn.front(), side);
    for (const ChartSeries* series : drawn) {
        const Demand one = DemandOf(*series, side);
        all = {{std::min(all.extent.lower, one.extent.lower), std::max(all.extent.upper, one.extent.upper)},
               std::max(all.airBelow, one.airBelow),
               std::max(all.airAbove, one.airAbove)};
    }

    const ChartAxis& axis = content.Axis(side);
    const AxisRange extent = Clamped(all.extent, LimitsOf(axis));
    // A share of nothing is no air, so a single value gets a fixed margin: 200 shows 194 to 206, 5
    // shows 4 to 6, and a moment gets five seconds on either side.
    if (extent.Size() == 0)
        return Widened(extent, axis.IsDateTime() ? 5 * Second : std::max(1.0, std::abs(extent.lower) * Air));
    // Bars up to 50 with value marks want 0.1 above and none below, which gives 0 to 55.
    return {extent.lower - extent.Size() * all.airBelow, extent.upper + extent.Size() * all.airAbove};
}

AxisRange RangeToShow(const ChartContent& content, AxisSide side)
{
    const ChartAxis& axis = content.Axis(side);
    const AxisRange range = Clamped(axis.fixedRange ? *axis.fixedRange : FittingRange(content, side), LimitsOf(axis));
    const double narrowest =
        axis.IsDateTime() ? Second : std::max(NarrowestNumbers, std::abs(range.lower) * NarrowestShare);
    // Widens equally on both sides, so the middle stays put: 400 ms of time gain 300 ms at each
    // end and become one second.
    return range.Size() < narrowest ? Widened(range, (narrowest - range.Size()) / 2) : range;
}

bool IsPositionAxis(SeriesKind kind, AxisSide side)
{
    if (side == AxisSide::Bottom)
        return kind == SeriesKind::Bars;
    return kind == SeriesKind::HorizontalBars || kind == SeriesKind::Gantt;
}

double BarPitch(const ChartSeries& series)
{
    // The rows of a Gantt chart count as one apart. A single bar has no neighbour to measure from,
    // so it gets 1 as well.
    if (series.Kind() == SeriesKind::Gantt || series.Count() < 2)
        return 1;
    const AxisRange extent = series.Kind() == SeriesKind::Bars ? series.XExtent() : series.YExtent();
    // Takes the bars as evenly spread: five from 0 to 40 are 40 / 4 = 10 apart. Bars that all
    // share one position get 1, since a pitch of 0 would leave them no width.
    return extent.Size() > 0 ? extent.Size() / (series.Count() - 1) : 1;
}

} // namespace vellum
