#include "platform/ui/chart/chart_series.h"

#include <algorithm>
#include <limits>

namespace vellum {

namespace {

constexpr AxisRange NoExtent = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};

void Include(AxisRange& extent, double value)
{
    extent.lower = std::min(extent.lower, value);
    extent.upper = std::max(extent.upper, value);
}

} // namespace

ChartSeries::ChartSeries(SeriesKind kind)
    : m_kind(kind)
    , m_xExtent(NoExtent)
    , m_yExtent(NoExtent)
{
}

void ChartSeries::AddPoints(const std::vector<ChartPoint>& points)
{
    AddPoints(points.size(), [&points](size_t index) { return points[index]; });
}

void ChartSeries::TakeInPointsFrom(size_t first)
{
    // On copies, which the compiler can keep in registers.
    AxisRange xExtent = m_xExtent;
    AxisRange yExtent = m_yExtent;
    bool inOrder = true;
    for (const ChartPoint& point : Points().subspan(first)) {
        inOrder &= point.x >= xExtent.upper;
        Include(xExtent, point.x);
        Include(yExtent, point.y);
    }
    m_xExtent = xExtent;
    m_yExtent = yExtent;

    if (m_kind == SeriesKind::Line && !inOrder)
        std::ranges::stable_sort(m_points, {}, &ChartPoint::x);
}

void ChartSeries::AddBar(double position, double length, const QString& label)
{
    const auto tip = m_kind == SeriesKind::Bars ? ChartPoint{position, length} : ChartPoint{length, position};
    m_points.push_back(tip);
    m_labels.try_emplace(position, label);
    Include(m_xExtent, tip.x);
    Include(m_yExtent, tip.y);
}

void ChartSeries::AddGanttBar(Time start, Time end, int lane, const QString& label, const QColor& ownColour)
{
    m_points.push_back({AxisValue(start), static_cast<double>(lane)});
    m_ends.push_back(AxisValue(end));
    m_labels.try_emplace(lane, label);
    m_colours.push_back(ownColour.isValid() ? ownColour.rgb() : NoOwnColour);
    Include(m_xExtent, AxisValue(start));
    Include(m_xExtent, AxisValue(end));
    Include(m_yExtent, lane);
}

void ChartSeries::ReserveGanttBars(int count)
{
    m_points.reserve(count);
    m_ends.reserve(count);
    m_colours.reserve(count);
}

void ChartSeries::Clear()
{
    // A line is filled again at the next refresh, and getting fresh memory would take longer than the filling.
    m_points.clear();
    if (m_kind != SeriesKind::Line)
        m_points.shrink_to_fit();
    m_labels.clear();
    m_ends.clear();
    m_colours.clear();
    m_xExtent = m_yExtent = NoExtent;
}

} // namespace vellum
