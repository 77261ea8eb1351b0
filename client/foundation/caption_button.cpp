/*
 * Draws a caption button and tracks the mouse itself in place of the base class's handling. A
 * press records the button in m_held, moves switch the down state as the pointer leaves and
 * returns, and the release decides between clicked(), RightClick and nothing.
 */
#include "client/foundation/caption_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellum::client {

CaptionButton::CaptionButton(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent)
{
    // State() reads underMouse(), so the button must be repainted whenever the pointer enters or
    // leaves.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // Makes sure that right-button events arrive here, as RightClick needs them.
    setContextMenuPolicy(Qt::PreventContextMenu);
    resize(CaptionButton::sizeHint());
    SetGlyph(glyph);
}

void CaptionButton::SetGlyph(Glyph glyph)
{
    m_glyph = glyph;
    setAccessibleName(glyph == Glyph::Close ? "Close" : glyph == Glyph::Maximise ? "Maximise" : "Restore");
    update();
}

ButtonState CaptionButton::State() const
{
    if (isDown())
        return ButtonState::Pressed;
    // While a press is dragged off the button it is no longer down, but m_held keeps it hot.
    return isEnabled() && (m_held != Qt::NoButton || underMouse()) ? ButtonState::Hot : ButtonState::Normal;
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_glyph == Glyph::Close)
        PaintCloseButton(painter, rect(), State());
    else
        PaintMaximiseButton(painter, rect(), State(), m_glyph == Glyph::Restore);
}

void CaptionButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || m_held != Qt::NoButton)
        return;
    m_held = event->button();
    setDown(true);
}

void CaptionButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_held != Qt::NoButton)
        setDown(rect().contains(event->position().toPoint()));
}

void CaptionButton::mouseReleaseEvent(QMouseEvent* event)
{
    const auto position = event->position().toPoint();
    // The press is over before a signal goes out, so a slot finds the button already released.
    const bool wasHeld = std::exchange(m_held, Qt::NoButton) != Qt::NoButton;
    setDown(false);
    update();
    if (!rect().contains(position))
        return;
    if (wasHeld)
        emit clicked();
    else if (event->button() == Qt::RightButton)
        emit RightClick(position);
}

} // namespace vellum::client
