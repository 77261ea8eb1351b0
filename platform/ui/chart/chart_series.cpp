/*
 * Stores the points of a series, either as columns for lines and points or as bars, and keeps
 * their count and extent up to date. Columns that already meet the rules are taken as they are;
 * others are merged with the points held so far, put in order, and stored anew. Bars go straight
 * into vectors, with labels kept by position. The extents grow with each bar but are computed
 * afresh whenever columns are stored.
 */
#include "platform/ui/chart/chart_series.h"

#include <algorithm>
#include <limits>

namespace vellum {

namespace {

// Upside down, so that the first value included becomes both ends: 5 gives 5 to 5. It takes
// lowest(), since min() is the smallest positive number.
constexpr AxisRange NoExtent = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};

void Include(AxisRange& extent, double value)
{
    extent.lower = std::min(extent.lower, value);
    extent.upper = std::max(extent.upper, value);
}

void AppendPoints(std::vector<ChartPoint>& points, const PointColumns& columns)
{
    for (size_t row = 0; row < columns.Rows(); ++row) {
        if (columns.HasPoint(row))
            points.push_back({columns.X(row), columns.Y(row)});
    }
}

PointColumns ColumnsOf(const std::vector<ChartPoint>& points)
{
    QList<double> xs(std::ssize(points));
    QList<double> ys(std::ssize(points));
    std::ranges::transform(points, xs.begin(), &ChartPoint::x);
    std::ranges::transform(points, ys.begin(), &ChartPoint::y);
    return {Field::OfNumbers({}, std::move(xs)), Field::OfNumbers({}, std::move(ys))};
}

} // namespace

ChartSeries::ChartSeries(SeriesKind kind)
    : m_kind(kind)
    , m_xExtent(NoExtent)
    , m_yExtent(NoExtent)
{
}

void ChartSeries::AddColumns(const PointColumns& columns)
{
    // Only an empty series can take columns directly. Any later call rebuilds the whole series, so
    // many points are better added together than one by one.
    if (m_pointCount == 0 && Share(columns))
        return;
    std::vector<ChartPoint> points = Points();
    AppendPoints(points, columns);
    // A line holding x 1 and 5 that gets 3 becomes 1, 3, 5. The stable sort leaves points with
    // equal x in the order they came.
    if (m_kind == SeriesKind::Line)
        std::ranges::stable_sort(points, {}, &ChartPoint::x);
    Share(ColumnsOf(points));
}

void ChartSeries::AddPoints(const std::vector<ChartPoint>& points)
{
    AddColumns(ColumnsOf(points));
}

// False, and nothing changes, for columns that are not as Columns() promises.
bool ChartSeries::Share(const PointColumns& columns)
{
    const bool mustAscend = m_kind == SeriesKind::Line;
    AxisRange xExtent = NoExtent;
    AxisRange yExtent = NoExtent;
    int count = 0;
    double previous = std::numeric_limits<double>::lowest();
    for (size_t row = 0; row < columns.Rows(); ++row) {
        const double x = columns.X(row);
        const double y = columns.Y(row);
        // A NaN in y passes, as it marks a row without a point, but x must be finite even there.
        // For a line, x values 1, 3, 2 fail at the third row; equal neighbours pass.
        if (!std::isfinite(x) || std::isinf(y) || (mustAscend && x < previous))
            return false;
        previous = x;
        if (!std::isnan(y)) {
            Include(xExtent, x);
            Include(yExtent, y);
            ++count;
        }
    }
    // Members change only now that every row has passed, so a refusal leaves the series as it was.
    m_columns = columns;
    m_pointCount = count;
    m_xExtent = xExtent;
    m_yExtent = yExtent;
    return true;
}

std::vector<ChartPoint> ChartSeries::Points() const
{
    std::vector<ChartPoint> points = m_bars;
    AppendPoints(points, m_columns);
    return points;
}

void ChartSeries::AddBar(double position, double length, const QString& label)
{
    // Position 3 and length 7 give the point (3, 7) for an upright bar and (7, 3) for a horizontal
    // one. The extents cover the tip but not the base at 0.
    const auto tip = m_kind == SeriesKind::Bars ? ChartPoint{position, length} : ChartPoint{length, position};
    m_bars.push_back(tip);
    m_labels.try_emplace(position, label);
    Include(m_xExtent, tip.x);
    Include(m_yExtent, tip.y);
}

void ChartSeries::AddGanttBar(Time start, Time end, int lane, const QString& label, const QColor& ownColour)
{
    // Bars, ends and colours are read by the same index, so each call must add one entry to all
    // three.
    m_bars.push_back({AxisValue(start), static_cast<double>(lane)});
    m_ends.push_back(AxisValue(end));
    m_labels.try_emplace(lane, label);
    m_colours.push_back(ownColour.isValid() ? ownColour.rgb() : NoOwnColour);
    Include(m_xExtent, AxisValue(start));
    Include(m_xExtent, AxisValue(end));
    Include(m_yExtent, lane);
}

void ChartSeries::ReserveGanttBars(int count)
{
    m_bars.reserve(count);
    m_ends.reserve(count);
    m_colours.reserve(count);
}

void ChartSeries::Clear()
{
    m_columns = {};
    // With the count back at 0, the next columns can be taken directly again. The kind and the
    // look of the series stay.
    m_pointCount = 0;
    m_bars.clear();
    m_labels.clear();
    m_ends.clear();
    m_colours.clear();
    m_xExtent = m_yExtent = NoExtent;
}

} // namespace vellum
