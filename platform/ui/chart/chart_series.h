// One series of a chart: its points and how they look.
#pragma once

#include "platform/ui/chart/point_columns.h"

#include <QColor>
#include <QString>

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

    // Points that are not finite are left out. A line joins its points from left to right, in whatever order they came.
    void AddColumns(const PointColumns& columns);
    void AddPoints(const std::vector<ChartPoint>& points);
    void AddBar(double position, double length, const QString& label);
    // Without a colour of its own the bar has that of the series.
    void AddGanttBar(Time start, Time end, int lane, const QString& label, const QColor& ownColour = {});
    void ReserveGanttBars(int count);
    void Clear();

    int Count() const { return m_pointCount + static_cast<int>(m_bars.size()); }
    // A copy of the points, or of Bars().
    std::vector<ChartPoint> Points() const;

    // Of a line or point series. X is finite in every row, and ascending in a line; Y is null in a row without a point.
    const PointColumns& Columns() const { return m_columns; }

    // The tip of each bar, the start of each Gantt bar.
    std::span<const ChartPoint> Bars() const { return m_bars; }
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

    bool Share(const PointColumns& columns);

    SeriesKind m_kind;
    PointColumns m_columns;
    int m_pointCount = 0;
    std::vector<ChartPoint> m_bars;
    std::map<double, QString> m_labels;
    std::vector<double> m_ends;
    std::vector<QRgb> m_colours;
    AxisRange m_xExtent;
    AxisRange m_yExtent;
};

} // namespace vellum
