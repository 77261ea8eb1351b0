// One series of a chart: its points and how they look.
#pragma once

#include "platform/core/clock.h"

#include <QColor>
#include <QString>

#include <cmath>
#include <map>
#include <span>
#include <vector>

namespace vellum {

enum class SeriesKind { Line, Bars, HorizontalBars, Points, Gantt };

// X always runs along the bottom axis and Y along the left one, whichever way a bar lies.
struct ChartPoint
{
    double x = 0;
    double y = 0;

    bool operator==(const ChartPoint&) const = default;
};

struct AxisRange
{
    double lower = 0;
    double upper = 0;

    double Size() const { return upper - lower; }
    bool operator==(const AxisRange&) const = default;
};

// On a date-time axis a moment lies at its milliseconds since the epoch.
constexpr double AxisValue(Time time)
{
    return static_cast<double>(ToMilliseconds(time));
}

struct SeriesLook
{
    QString title;
    QString name;       // stands in for an empty title
    QColor colour;      // none until it is given one, so that it takes no colour from the free ones
    bool active = true; // a series that is not active is neither drawn nor scaled for
    bool pointMarkers = false;
    bool valueMarks = false;
    int barHeight = 4; // of Gantt bars, relative to those of the other series

    const QString& Caption() const { return title.isEmpty() ? name : title; }
};

class ChartSeries : public SeriesLook
{
public:
    explicit ChartSeries(SeriesKind kind);

    SeriesKind Kind() const { return m_kind; }

    // Adds pointAt(0) to pointAt(count - 1), leaving out those that are not finite. A line joins its points from left
    // to right, in whatever order they were added.
    template <typename PointAt>
    void AddPoints(size_t count, PointAt pointAt)
    {
        const size_t first = m_points.size();
        m_points.resize(first + count);
        ChartPoint* end = m_points.data() + first;
        for (size_t index = 0; index < count; ++index) {
            const auto [x, y] = pointAt(index);
            end->x = x;
            end->y = y;
            end += std::isfinite(x) && std::isfinite(y);
        }
        m_points.resize(static_cast<size_t>(end - m_points.data()));
        TakeInPointsFrom(first);
    }
    void AddPoints(const std::vector<ChartPoint>& points);
    void AddBar(double position, double length, const QString& label);
    // Without a colour of its own the bar has that of the series.
    void AddGanttBar(Time start, Time end, int lane, const QString& label, const QColor& ownColour = {});
    void ReserveGanttBars(int count);
    void Clear();

    int Count() const { return static_cast<int>(m_points.size()); }
    // The tip of a bar, the start of a Gantt bar.
    std::span<const ChartPoint> Points() const { return m_points; }
    // By the position or lane of the bars; the first label given to a lane holds.
    const std::map<double, QString>& Labels() const { return m_labels; }
    // Only Gantt bars have ends and colours of their own.
    std::span<const double> Ends() const { return m_ends; }
    QRgb BarColour(int bar) const { return m_colours[bar] != NoOwnColour ? m_colours[bar] : colour.rgb(); }

    // What the points cover; meaningless while there are none.
    AxisRange XExtent() const { return m_xExtent; }
    AxisRange YExtent() const { return m_yExtent; }

private:
    static constexpr QRgb NoOwnColour = 0; // real colours are opaque

    void TakeInPointsFrom(size_t first);

    SeriesKind m_kind;
    std::vector<ChartPoint> m_points;
    std::map<double, QString> m_labels;
    std::vector<double> m_ends;
    std::vector<QRgb> m_colours;
    AxisRange m_xExtent;
    AxisRange m_yExtent;
};

} // namespace vellum
