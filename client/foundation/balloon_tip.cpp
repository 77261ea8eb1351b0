/*
 * Shows a balloon when the watched widget gets a tooltip event inside a given area. The event
 * filter leads to PopUp, which has LayOut compute the boxes, outline and mask before the window
 * appears; paintEvent only draws what LayOut stored. ShowBalloonTip and RemoveToolTip manage the
 * balloon through the caller's QPointer, which also turns null when the watched widget destroys
 * its child.
 */
#include "client/foundation/balloon_tip.h"

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace vellum::client {
namespace {

constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int IconSize = 16;
// Both the height of the tail and the width of its base.
constexpr int Tail = 12;
constexpr int TailInset = 18; // from the left edge, when the screen leaves room
constexpr int TextFlags = Qt::AlignLeft | Qt::TextWordWrap;

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

QStyle::StandardPixmap Picture(BalloonIcon icon)
{
    if (icon == BalloonIcon::Information)
        return QStyle::SP_MessageBoxInformation;
    return icon == BalloonIcon::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical;
}

QPainterPath Outline(const QRectF& body, const QPointF& tip)
{
    QPainterPath box;
    box.addRoundedRect(body, 6, 6);
    // The tail's base lies one pixel inside the body, so that the two shapes overlap and unite
    // into a single outline.
    const double base = body.center().y() > tip.y() ? body.top() + 1 : body.bottom() - 1;
    QPainterPath tail;
    tail.addPolygon(QPolygonF({tip, {tip.x(), base}, {tip.x() + Tail, base}, tip}));
    return box.united(tail);
}

} // namespace

BalloonTip::BalloonTip(QWidget& watched, const QRect& area, int maximumWidth)
    : QWidget(&watched, Qt::ToolTip | Qt::WindowTransparentForInput)
    , m_area(area)
    , m_maximumWidth(maximumWidth)
{
    setPalette(QToolTip::palette());
    watched.installEventFilter(this);
    // In a scroll area the mouse events go to the viewport, so that has to be filtered too.
    if (const auto* scrolled = qobject_cast<QAbstractScrollArea*>(&watched))
        scrolled->viewport()->installEventFilter(this);
}

void BalloonTip::SetContent(const QString& text, const QString& title, BalloonIcon icon)
{
    if (!text.isEmpty())
        m_text = text;
    if (!title.isEmpty()) {
        m_title = title;
        m_icon = icon;
    }
    // A hidden balloon needs no layout yet, as PopUp does it before showing.
    if (isVisible())
        LayOut();
}

bool BalloonTip::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        PopUp(static_cast<QHelpEvent*>(event)->globalPos());
        // True consumes the event, so the widget's own tooltip does not appear as well. When no
        // balloon is shown, the event goes on to the widget.
        return isVisible();
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
        hide();
        return false;
    default:
        return false;
    }
}

void BalloonTip::PopUp(QPoint onScreen)
{
    const bool wanted = !m_text.isEmpty() && m_area.contains(parentWidget()->mapFromGlobal(onScreen));
    // A balloon that is already up stays where it is while the pointer remains in the area.
    if (wanted && !isVisible()) {
        m_pointsAt = onScreen;
        LayOut();
    }
    setVisible(wanted);
}

void BalloonTip::LayOut()
{
    const auto room = parentWidget()->screen()->availableGeometry();
    const QFontMetrics titleMetrics(Bold(font()));
    const int indent = m_icon == BalloonIcon::None ? 0 : IconSize + Gap;
    const auto title = m_title.isEmpty() ? QSize(0, 0)
                                         : QSize(indent + titleMetrics.horizontalAdvance(m_title),
                                                 std::max(IconSize, titleMetrics.height()));
    // The title does not wrap, and the text may as well use the width that it takes.
    const int wrap = m_maximumWidth > 0 ? std::max(m_maximumWidth, title.width()) : room.width() - 2 * Margin;
    // With a maximum of 100 and a title 150 wide, the text wraps at 150.
    const auto text = fontMetrics().boundingRect({0, 0, wrap, room.height()}, TextFlags, m_text).size();
    const int textTop = title.height() + (m_title.isEmpty() ? 0 : Gap);
    const QSize body(std::max(title.width(), text.width()) + 2 * Margin, textTop + text.height() + 2 * Margin);

    // The balloon goes above the pointer when it does not fit below. With the room ending at 1079,
    // the pointer at 1000 and a body 80 high, 1000 + 12 + 80 is too much, so the top is at 908.
    const bool below = m_pointsAt.y() + Tail + body.height() <= room.bottom();
    // The left limit is applied last, so a balloon too wide for the screen still shows its left
    // edge.
    const int left = std::max(room.left(), std::min(m_pointsAt.x() - TailInset, room.right() - body.width()));
    setGeometry(left, m_pointsAt.y() - (below ? 0 : body.height() + Tail), body.width(), body.height() + Tail);

    const QPoint corner(0, below ? Tail : 0);
    m_titleBox = {corner + QPoint(Margin, Margin), title};
    m_textBox = {corner + QPoint(Margin, Margin + textTop), QSize(body.width() - 2 * Margin, text.height())};
    // Keeps the whole tail within the body's margins: for a body 200 wide, the tip lies between 10
    // and 178.
    const int tipX = std::max(Margin, std::min(m_pointsAt.x() - left, body.width() - Margin - Tail));
    m_outline = Outline(QRect(corner, body), QPoint(tipX, below ? 0 : height()));
    // The mask gives the window the balloon's shape, which lets paintEvent simply fill the whole
    // rectangle.
    setMask(m_outline.toFillPolygon().toPolygon());
    update();
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().toolTipBase());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(m_outline, QPen(palette().dark(), 2)); // the outer half lies beyond the mask

    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(m_textBox, TextFlags, m_text);
    if (m_icon != BalloonIcon::None)
        style()->standardIcon(Picture(m_icon)).paint(&painter, {m_titleBox.topLeft(), QSize(IconSize, IconSize)});
    painter.setFont(Bold(font()));
    // The box is as wide as icon, gap and title together, so aligning to the right puts the title
    // just after the icon.
    painter.drawText(m_titleBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, m_title);
}

void ShowBalloonTip(QPointer<BalloonTip>& tip, QWidget& window, const QString& text, const QRect& area,
                    int maximumWidth, const QString& title, BalloonIcon icon)
{
    if (!tip)
        tip = new BalloonTip(window, area, maximumWidth);
    tip->SetContent(text, title, icon);
}

void RemoveToolTip(QPointer<BalloonTip>& tip)
{
    delete tip.data();
}

} // namespace vellum::client
