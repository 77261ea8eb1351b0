#include "platform/ui/popup_menu.h"

#include "platform/ui/busy_pointer.h"

#include <QMenu>
#include <QPointer>

namespace vellum {
namespace {

// Ticks or unticks the chosen entry, but tells nobody of it.
QAction* Choose(QMenu& menu, QPoint onScreen)
{
    const NormalPointer pointer;
    const auto actions = menu.actions();
    const QList<QPointer<QAction>> entries(actions.begin(), actions.end());
    for (QAction* entry : entries)
        entry->blockSignals(true);
    QAction* chosen = menu.exec(onScreen);
    for (QAction* entry : entries) {
        if (entry)
            entry->blockSignals(false);
    }
    return chosen;
}

} // namespace

void ShowPopupMenu(QMenu& menu, const QWidget& over, QPoint position, QAction* defaultEntry)
{
    menu.setDefaultAction(defaultEntry);
    // Not from inside the menu: Qt goes on using it, though the command may have ended the control that owns it.
    if (QAction* chosen = Choose(menu, over.mapToGlobal(position)))
        emit chosen->triggered(chosen->isChecked());
}

} // namespace vellum
