/*
 * Turns mouse input on the chart into fixed ranges of its two axes. Dragging with the left button
 * draws a box to zoom in on, dragging with another button moves a zoomed view, the wheel scales
 * around the pointer, and a double click clears both ranges. The ranges are written to the
 * content, and Plot::Invalidate() then has them drawn at the next paint event. Mouse positions are
 * used as pixels of the plot without conversion, so chart and plot must share their top left
 * corner.
 */
#include "platform/ui/chart/zooming.h"

#include "platform/ui/chart/axis_scaling.h"
#include "platform/ui/chart/plot.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {

constexpr int SmallestBox = 6; // anything less is an unsteady click
// One notch inwards leaves 80 percent of the range, two leave 64, and one outwards widens it to
// 125.
constexpr double ShareLeftByNotch = 0.8;

// A drag may overshoot the axes, but there is nothing beyond them to zoom in on.
QRectF BoxWithin(const QRectF& area, QPoint from, QPoint to)
{
    const auto within = [&](QPointF point) {
        return QPointF(std::clamp(point.x(), area.left(), area.right()),
                       std::clamp(point.y(), area.top(), area.bottom()));
    };
    // The corners may come in any order, as the pointer can move either way from the start.
    return QRectF(within(from), within(to)).normalized();
}

} // namespace

Zooming::Zooming(QWidget& chart, ChartContent& content, Plot& plot)
    : QObject(&chart)
    , m_chart(chart)
    , m_content(content)
    , m_plot(plot)
    , m_band(new QRubberBand(QRubberBand::Rectangle, &chart))
{
    m_band->hide();
    chart.installEventFilter(this);
}

bool Zooming::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Press(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        Move(static_cast<QMouseEvent*>(event)->pos());
        return true;
    case QEvent::MouseButtonRelease:
        Release(*static_cast<QMouseEvent*>(event));
        return true;
    // Qt sends this in place of the second press, so no drag begins and the release that follows
    // finds none to end.
    case QEvent::MouseButtonDblClick:
        ShowAll();
        return true;
    case QEvent::Wheel:
        Turn(*static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::ToolTip:
        if (ZoomedAxes())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QStringLiteral("Double-click to show everything."), &m_chart);
        return true;
    default:
        return false;
    }
}

// A range fixed on an empty chart would hide the data that comes later.
bool Zooming::CanZoom() const
{
    return !m_content.DrawnSeries().empty() && !m_plot.CurrentProjection().Area().isEmpty();
}

void Zooming::Press(const QMouseEvent& event)
{
    // Only a button pressed alone starts a drag, so a second one pressed meanwhile does not
    // replace it. The projection is kept as it was at the press, because moving the view changes
    // the current one.
    if (CanZoom() && event.buttons() == event.button())
        m_drag = Drag{event.button(), event.pos(), m_plot.CurrentProjection()};
}

void Zooming::Move(QPoint to)
{
    if (!m_drag)
        return;
    if (m_drag->button == Qt::LeftButton) {
        // The extra pixel keeps the band visible during a level stroke, whose box has no height.
        m_band->setGeometry(BoxWithin(m_drag->projection.Area(), m_drag->start, to).adjusted(0, 0, 1, 1).toRect());
        m_band->show();
    } else if (ZoomedAxes()) {
        m_chart.setCursor(Qt::ClosedHandCursor);
        // The area shifts against the pointer, so the data follows it: with 0 to 100 over 500
        // pixels, a drag of 50 to the right shows -10 to 90. Measuring from the start each time
        // keeps the steps from adding up.
        ShowBetween(m_drag->projection, m_drag->projection.Area().translated(m_drag->start - to), ZoomedAxes());
    }
}

void Zooming::Release(const QMouseEvent& event)
{
    if (!m_drag || m_drag->button != event.button())
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    m_band->hide();
    m_chart.unsetCursor();
    if (drag.button != Qt::LeftButton)
        return;

    const QRectF box = BoxWithin(drag.projection.Area(), drag.start, event.pos());
    // A stroke of at least 6 pixels to the left shows everything, whatever its height. This looks
    // at the pointer itself, as the box no longer tells the direction.
    if (event.pos().x() <= drag.start.x() - SmallestBox) {
        ShowAll();
    } else if (box.width() >= SmallestBox) {
        // A level stroke picks a stretch of the bottom axis alone.
        ShowBetween(drag.projection, box, box.height() < SmallestBox ? Qt::Horizontal : Qt::Horizontal | Qt::Vertical);
    }
}

void Zooming::Turn(const QWheelEvent& event)
{
    if (!CanZoom() || event.angleDelta().y() == 0)
        return;
    // Notches can come faster than the chart is drawn, so the ranges are those it is about to show.
    const QRectF area = m_plot.CurrentProjection().Area();
    const Projection projection(area, RangeToShow(m_content, AxisSide::Bottom), RangeToShow(m_content, AxisSide::Left),
                                {}, 1);
    // Finer wheels send parts of a notch: half of one gives 0.8 to the power of 0.5, about 0.89.
    const double share = std::pow(ShareLeftByNotch, event.angleDelta().y() / double(QWheelEvent::DefaultDeltasPerStep));
    const QPointF pivot = event.position();
    const Qt::Orientations axes = WheelAxes(pivot);
    // The value under the pointer stays in place. For an area from 50 to 450 and a pointer at 150,
    // the new one runs from 70 to 390, and the pointer is still a quarter of the way along.
    ShowBetween(projection, QRectF(pivot + (area.topLeft() - pivot) * share, area.size() * share), axes);

    // Zooming out ends where everything is in view.
    for (const auto& [side, orientation] :
         {std::pair(AxisSide::Left, Qt::Vertical), std::pair(AxisSide::Bottom, Qt::Horizontal)}) {
        // ShowBetween() has just set this range, but painting waits for the next paint event, so a
        // reset here still counts for the same drawing.
        auto& range = m_content.Axis(side).fixedRange;
        if (share > 1 && range && range->Size() >= FittingRange(m_content, side).Size() && axes.testFlag(orientation))
            range.reset();
    }
}

// The axis under the pointer, or else the one along which the data is strung out.
Qt::Orientations Zooming::WheelAxes(QPointF pointer) const
{
    // Needs at least one drawn series, which CanZoom() has checked. The test below the area comes
    // first, so the lower left corner belongs to the bottom axis.
    const QRectF area = m_plot.CurrentProjection().Area();
    const SeriesKind kind = m_content.DrawnSeries().front()->Kind();
    if (pointer.y() > area.bottom())
        return Qt::Horizontal;
    if (pointer.x() < area.left() || kind == SeriesKind::HorizontalBars)
        return Qt::Vertical;
    return kind == SeriesKind::Points ? Qt::Horizontal | Qt::Vertical : Qt::Horizontal;
}

Qt::Orientations Zooming::ZoomedAxes() const
{
    return Qt::Orientations()
        .setFlag(Qt::Horizontal, m_content.bottom.fixedRange.has_value())
        .setFlag(Qt::Vertical, m_content.left.fixedRange.has_value());
}

void Zooming::ShowBetween(const Projection& projection, const QRectF& pixels, Qt::Orientations axes)
{
    // Pixels count downwards and values upwards, so the bottom left corner holds the lower ends of
    // both ranges.
    const ChartPoint lower = projection.Value(pixels.bottomLeft());
    const ChartPoint upper = projection.Value(pixels.topRight());
    if (axes.testFlag(Qt::Horizontal))
        m_content.bottom.fixedRange = AxisRange{lower.x, upper.x};
    if (axes.testFlag(Qt::Vertical))
        m_content.left.fixedRange = AxisRange{lower.y, upper.y};
    m_plot.Invalidate();
}

void Zooming::ShowAll()
{
    // With both ranges cleared, ZoomedAxes() is empty, and dragging with another button does
    // nothing until the next zoom.
    m_content.bottom.fixedRange.reset();
    m_content.left.fixedRange.reset();
    m_plot.Invalidate();
}

} // namespace vellum
