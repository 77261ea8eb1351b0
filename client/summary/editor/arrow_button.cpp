/*
 * Draws an arrow button through the surface's own style, without creating a child widget; the
 * caller supplies the pressed state at each painting.
 */
#include "client/summary/editor/arrow_button.h"

#include <QStyleOptionToolButton>
#include <QWidget>

namespace vellum::client {

void PaintArrowButton(QPainter& painter, const QWidget& surface, const QRect& rect, Qt::ArrowType arrow, bool pressed)
{
    QStyleOptionToolButton button;
    button.initFrom(&surface);
    button.rect = rect;
    // Replaces the state that initFrom copied from the surface, so the button looks enabled even
    // on a disabled one.
    button.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    button.subControls = QStyle::SC_ToolButton;
    button.activeSubControls = QStyle::SC_ToolButton;
    button.features = QStyleOptionToolButton::Arrow;
    button.arrowType = arrow;
    button.iconSize = rect.size();
    surface.style()->drawComplexControl(QStyle::CC_ToolButton, &button, &painter, &surface);
}

} // namespace vellum::client
