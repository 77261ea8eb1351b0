#include "client/summary/editor/picker_popup.h"

#include "client/foundation/drawing.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace vellum::client {

// It has no parent, so that a cell destroyed by one of its signals does not take it along in the middle of an event.
PickerPopup::PickerPopup(const QString& title)
    : QWidget(nullptr, Qt::Popup)
{
    setWindowTitle(title);
}

void PickerPopup::ShowAt(const QWidget& cell)
{
    m_cellOnScreen = QRect(cell.mapToGlobal(QPoint()), cell.size());
    adjustSize();
    const bool fitsBelow = m_cellOnScreen.bottom() + height() <= cell.screen()->geometry().bottom();
    setGeometry(m_cellOnScreen.right() + 1 - width(),
                fitsBelow ? m_cellOnScreen.bottom() + 1 : m_cellOnScreen.top() - height(), width(), height());
    create();
    windowHandle()->setTransientParent(cell.window()->windowHandle());
    show();
}

void PickerPopup::Cancel()
{
    emit FormClose();
    hide();
}

void PickerPopup::closeEvent(QCloseEvent* /*event*/)
{
    emit FormClose();
}

// Keeps Esc from QWidget, which would close the pop-up: each picker decides when that key acts.
void PickerPopup::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void PickerPopup::mousePressEvent(QMouseEvent* event)
{
    // Passed on to the drop button, the press that closes this pop-up would open the next.
    setAttribute(Qt::WA_NoMouseReplay, m_cellOnScreen.contains(event->globalPosition().toPoint()));
    QWidget::mousePressEvent(event);
}

void PickerPopup::DrawForm()
{
    QPainter painter(this);
    PaintEdge(painter, EdgeStyle::Raised, 1, 1, width(), height());
}

} // namespace vellum::client
