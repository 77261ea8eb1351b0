#include "platform/ui/chart/point_painting.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace vellum {

namespace {

constexpr double LineWidth = 1.6;
constexpr double MarkerRadius = 2.5;
// Smoothing costs by the length of the line. A longer one than this is a band of noise, which gains nothing by it.
constexpr double LongestSmoothLine = 30000;
constexpr qsizetype MostOutlinedMarkers = 1500;
constexpr qsizetype MostLargeDots = 20000;
constexpr qsizetype MostSmoothRibbonPieces = 300;

// The first row from `first` on whose X is not below the value.
size_t RowAt(const PointColumns& line, size_t first, double x)
{
    const auto rowIn = [first](auto column, auto isBelow) {
        return static_cast<size_t>(std::ranges::partition_point(column.subspan(first), isBelow) - column.begin());
    };
    if (line.x.Type() == FieldType::Time)
        return rowIn(line.x.Times(), [x](Time time) { return AxisValue(time) < x; });
    return rowIn(line.x.Numbers(), [x](double number) { return number < x; });
}

// The rows in view and those up to the next point on each side, so that the line runs to the edges.
std::pair<size_t, size_t> RowsInView(const PointColumns& line, AxisRange range)
{
    size_t first = RowAt(line, 0, range.lower);
    size_t end = RowAt(line, first, std::nextafter(range.upper, std::numeric_limits<double>::max()));
    while (first > 0) {
        if (line.HasPoint(--first))
            break;
    }
    while (end < line.Rows()) {
        if (line.HasPoint(end++))
            break;
    }
    return {first, end};
}

// Of the values in one pixel column only the first, the lowest, the highest and the last shape the line. Keeping those
// draws the same picture as all would, and no spike is lost. The first must not be null.
std::array<double, 4> Shaping(std::span<const double> values)
{
    double lowest = values.front();
    double highest = values.front();
    for (const double value : values) {
        // A null compares as neither.
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    const double last = *std::find_if(values.rbegin(), values.rend(), [](double value) { return !std::isnan(value); });
    const bool rises = last >= values.front();
    return {values.front(), rises ? lowest : highest, rises ? highest : lowest, last};
}

QList<QPointF> Outline(const PointColumns& line, const Projection& projection)
{
    const double ratio = projection.PixelRatio();
    QList<QPointF> outline;
    for (auto [row, end] = RowsInView(line, projection.XRange()); row < end;) {
        if (!line.HasPoint(row)) {
            ++row;
            continue;
        }
        const double columnEnd = (std::floor(projection.X(line.X(row)) * ratio) + 1) / ratio;
        const size_t rows = std::min(end, RowAt(line, row + 1, projection.Value({columnEnd, 0}).x)) - row;
        if (rows <= 4) {
            outline.append(projection.Pixel({line.X(row), line.Y(row)}));
            ++row;
            continue;
        }
        for (const double y : Shaping(line.y.Numbers().subspan(row, rows)))
            outline.append({columnEnd - 0.5 / ratio, projection.Y(y)});
        row += rows;
    }
    return outline;
}

// Zoomed in, a segment may end millions of pixels away, where the painter's arithmetic gives out.
std::optional<QLineF> Clipped(QPointF from, QPointF to, const QRectF& area)
{
    const QPointF way = to - from;
    if (!std::isfinite(way.x()) || !std::isfinite(way.y()))
        return std::nullopt;
    double enter = 0;
    double leave = 1;
    const auto narrow = [&](double start, double length, double lower, double upper) {
        if (length == 0)
            return start >= lower && start <= upper;
        enter = std::max(enter, ((length > 0 ? lower : upper) - start) / length);
        leave = std::min(leave, ((length > 0 ? upper : lower) - start) / length);
        return enter <= leave;
    };
    if (!narrow(from.x(), way.x(), area.left(), area.right()) || !narrow(from.y(), way.y(), area.top(), area.bottom()))
        return std::nullopt;
    return QLineF(from + way * enter, from + way * leave);
}

QList<QLineF> Segments(const ChartSeries& series, const Projection& projection)
{
    const QList<QPointF> outline = Outline(series.Columns(), projection);
    QList<QLineF> segments;
    for (qsizetype end = 1; end < outline.size(); ++end) {
        const auto segment = Clipped(outline[end - 1], outline[end], projection.Area());
        if (segment && !segment->isNull())
            segments.append(*segment);
    }
    return segments;
}

// Lit from above: the steeper a piece of the ribbon, the darker, and its underside darker still.
void PaintRibbon(QPainter& painter, const QList<QLineF>& segments, const QColor& colour, QPointF depth)
{
    const QColor lit = colour.value() < 64 ? QColor(Qt::darkGray) : colour;
    painter.setRenderHint(QPainter::Antialiasing, segments.size() <= MostSmoothRibbonPieces);
    painter.setPen(Qt::NoPen);
    for (const QLineF& segment : segments) {
        const bool underside = segment.dx() * depth.y() - segment.dy() * depth.x() > 0;
        const double steepness = std::abs(segment.dy()) / segment.length();
        painter.setBrush(lit.darker(underside ? 165 : 105 + static_cast<int>(25 * steepness)));
        painter.drawConvexPolygon(Extruded(segment.p1(), segment.p2(), depth));
    }
}

// A thin line of green, cyan or yellow fades into the white, so the lighter a colour, the more its line is shaded.
QColor InkOf(const QColor& colour)
{
    const double lightness = 0.21 * colour.redF() + 0.72 * colour.greenF() + 0.07 * colour.blueF();
    return colour.darker(100 + qRound(70 * std::max(0.0, lightness - 0.3)));
}

void Stroke(QPainter& painter, const QList<QLineF>& segments, const QColor& colour, double width)
{
    double length = 0;
    for (const QLineF& segment : segments)
        length += std::abs(segment.dx()) + std::abs(segment.dy());
    const bool smooth = length <= LongestSmoothLine;
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setPen(QPen(colour, smooth ? width : 1));
    painter.drawLines(segments);
}

// One place for each pixel that has a point.
QList<QPointF> MarkerPlaces(const ChartSeries& series, const Projection& projection)
{
    const QRectF& area = projection.Area();
    const auto columns = static_cast<size_t>(area.width()) + 2;
    std::vector<bool> taken(columns * (static_cast<size_t>(area.height()) + 2));
    QList<QPointF> places;
    const PointColumns& points = series.Columns();
    for (size_t row = 0; row < points.Rows(); ++row) {
        const ChartPoint point{points.X(row), points.Y(row)};
        if (!projection.Shows(point))
            continue;
        const QPointF pixel = projection.Pixel(point);
        const QPoint cell = (pixel - area.topLeft()).toPoint();
        auto isTaken = taken[static_cast<size_t>(cell.y()) * columns + static_cast<size_t>(cell.x())];
        if (!isTaken)
            places.append(pixel);
        isTaken = true;
    }
    return places;
}

void PaintMarkers(QPainter& painter, const QList<QPointF>& places, const QColor& colour)
{
    const bool few = places.size() <= MostOutlinedMarkers;
    painter.setRenderHint(QPainter::Antialiasing, few);
    painter.setPen(QPen(colour.darker(170), 0.8));
    painter.setBrush(colour);
    const QColor ofCloud = colour.darker(125);
    const QSizeF dot = places.size() <= MostLargeDots ? QSizeF(3, 3) : QSizeF(2, 2);
    for (const QPointF& place : places) {
        if (few)
            painter.drawEllipse(place, MarkerRadius, MarkerRadius);
        else
            painter.fillRect(QRectF(place - QPointF(dot.width(), dot.height()) / 2, dot), ofCloud);
    }
}

} // namespace

void PaintLine(QPainter& painter, const ChartSeries& series, const Projection& projection)
{
    const QList<QLineF> segments = Segments(series, projection);
    if (projection.Is3D()) {
        PaintRibbon(painter, segments, series.colour, projection.Depth() * 0.8);
        Stroke(painter, segments, series.colour.darker(220), 1);
    } else {
        Stroke(painter, segments, InkOf(series.colour), LineWidth);
    }
    // A lone sample makes no line, but should be seen.
    if (series.pointMarkers || segments.isEmpty())
        PaintMarkers(painter, MarkerPlaces(series, projection), series.colour);
}

void PaintPoints(QPainter& painter, const ChartSeries& series, const Projection& projection)
{
    QList<QPointF> places = MarkerPlaces(series, projection);
    if (projection.Is3D()) {
        // The points float in the middle of the stage and cast their shadows on its back.
        const QColor shadow(0, 0, 0, 28);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (QPointF& place : places) {
            painter.fillRect(QRectF(place + projection.Depth() - QPointF(1.5, 1.5), QSizeF(3, 3)), shadow);
            place += projection.Depth() / 2;
        }
    }
    PaintMarkers(painter, places, series.colour);
}

} // namespace vellum
