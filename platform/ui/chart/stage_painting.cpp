/*
 * Paints the stage in two steps that the plot calls from different layers: first the backdrop with
 * its grid, then the series on top. Both work from a Projection of the front face, and its depth,
 * which StageDepth() supplies, leads to the back. A flat chart takes the same path with a null
 * depth, so front and back coincide.
 */
#include "platform/ui/chart/stage_painting.h"

#include "platform/ui/chart/bar_painting.h"
#include "platform/ui/chart/point_painting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

constexpr double DepthShare = 0.05; // of the chart's width
constexpr QColor WallColour(192, 192, 192);
constexpr QColor FloorColour(228, 228, 228);
constexpr QColor GridColour(0, 0, 0, 30);
constexpr QColor EdgeColour(0, 0, 0, 70);

} // namespace

QPoint StageDepth(const ChartContent& content, QSize chartSize)
{
    if (!content.view3D)
        return {};
    // A chart of 600 by 400 gets min(30, 64) = 30 across and -18 down, which is up and to the
    // right. The lower bound of 8 keeps the depth of a tiny chart from rounding to null, which
    // Is3D() would take for a flat one.
    const double across = std::max(8.0, std::min(chartSize.width() * DepthShare, chartSize.height() * 0.16));
    return QPointF(across, -0.6 * across).toPoint();
}

void PaintBackdrop(QPainter& painter, const Projection& projection, std::span<const AxisTick> bottomTicks,
                   std::span<const AxisTick> leftTicks)
{
    const QRectF& front = projection.Area();
    const QPointF depth = projection.Depth();
    const QRectF back = front.translated(depth);
    painter.setRenderHint(QPainter::Antialiasing);
    if (projection.Is3D()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(WallColour);
        painter.drawConvexPolygon(Extruded(front.topLeft(), front.bottomLeft(), depth));
        painter.setBrush(FloorColour);
        painter.drawConvexPolygon(Extruded(front.bottomLeft(), front.bottomRight(), depth));
    }

    // A smoothed line is crisp only along the middle of a row of pixels.
    const auto crisp = [](double pixel) { return std::floor(pixel) + 0.5; };
    painter.setPen(QPen(GridColour, 1));
    for (const AxisTick& tick : bottomTicks) {
        const QPointF foot(crisp(projection.X(tick.position)), front.bottom());
        // The line runs over the floor and then up the back. Without depth its first piece has no
        // length and a plain upright line remains.
        painter.drawPolyline(QPolygonF({foot, foot + depth, {foot.x() + depth.x(), back.top()}}));
    }
    for (const AxisTick& tick : leftTicks) {
        const QPointF start(front.left(), crisp(projection.Y(tick.position)));
        painter.drawPolyline(QPolygonF({start, start + depth, {back.right(), start.y() + depth.y()}}));
    }
    painter.setPen(QPen(projection.Is3D() ? EdgeColour : GridColour, 1));
    // The brush still holds the floor's colour in the 3-D view and would fill the back, hiding the
    // grid.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(back.translated(0.5, 0.5));
}

void PaintSeries(QPainter& painter, const ChartContent& content, const Projection& projection)
{
    const auto drawn = content.DrawnSeries();
    const auto ofKind = [&drawn](SeriesKind kind) {
        // A copy, since the full list is filtered again for each kind. The order within a kind is
        // kept.
        auto group = drawn;
        std::erase_if(group, [kind](const ChartSeries* series) { return series->Kind() != kind; });
        return group;
    };

    for (const SeriesKind kind : {SeriesKind::Bars, SeriesKind::HorizontalBars, SeriesKind::Gantt}) {
        if (const auto group = ofKind(kind); !group.empty())
            PaintBars(painter, group, projection);
    }
    // Each line has a layer of its own, the first at the back, so the same line is on top as in the flat view.
    const auto lines = ofKind(SeriesKind::Line);
    const auto layers = static_cast<int>(lines.size());
    // Of three lines, the first gets layer 2, shifted by two thirds of the depth, and the last
    // gets layer 0 at the front. Without lines the loop does not run, so Layer() never divides by
    // zero.
    for (int index = 0; index < layers; ++index)
        PaintLine(painter, *lines[index], projection.Layer(layers - 1 - index, layers));
    for (const ChartSeries* series : ofKind(SeriesKind::Points))
        PaintPoints(painter, *series, projection);
}

} // namespace vellum
