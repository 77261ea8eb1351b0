/*
 * Sets and lifts the wait cursor on Qt's stack of override cursors.
 */
#include "platform/ui/busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace vellum {

BusyPointer::BusyPointer()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

NormalPointer::NormalPointer()
{
    // Stops at the first other shape, so overrides below it stay. The count lets the destructor
    // put back as many.
    while (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor) {
        QGuiApplication::restoreOverrideCursor();
        ++m_suspended;
    }
}

NormalPointer::~NormalPointer()
{
    for (; m_suspended > 0; --m_suspended)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace vellum
