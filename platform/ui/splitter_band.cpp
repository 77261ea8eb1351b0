#include "platform/ui/splitter_band.h"

#include <QMouseEvent>

namespace vellum {

SplitterBand::SplitterBand(Qt::Orientation direction, QWidget* parent)
    : QWidget(parent)
    , m_direction(direction)
{
    setCursor(direction == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void SplitterBand::mousePressEvent(QMouseEvent*)
{
    m_dragging = true;
}

void SplitterBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // From the screen position, because the band itself may have moved since the event was made.
    const auto position = parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
    emit Dragged(m_direction == Qt::Horizontal ? position.x() : position.y());
}

void SplitterBand::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

} // namespace vellum
