#include "platform/ui/popup_menu.h"

#include "platform/ui/busy_pointer.h"

#include <QMenu>

namespace vellum {

void ShowPopupMenu(QMenu& menu, const QWidget& over, QPoint position, QAction* defaultEntry)
{
    const NormalPointer pointer;
    menu.setDefaultAction(defaultEntry);
    menu.exec(over.mapToGlobal(position));
}

} // namespace vellum
