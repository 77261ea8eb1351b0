/*
 * Picks by a slot's display type how its content reaches the clipboard, both for a general copy
 * command and for the context menu of its list. Both ways of copying a list end in the slot's
 * ListDataToClipboard, whose flag limits the copy to the selected rows.
 */
#include "client/display/element/slot_copying.h"

#include "client/display/slot/slot.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/recordset_list.h"

#include <QMenu>

namespace vellum::client {

namespace {

bool HasSelection(const ListView& list)
{
    return list.selectionModel()->hasSelection();
}

} // namespace

bool CanCopySlot(const Slot& slot)
{
    return slot.DisplayType() == SlotDisplayType::Chart || slot.DisplayType() == SlotDisplayType::List;
}

void CopySlot(Slot& slot)
{
    if (slot.DisplayType() == SlotDisplayType::Chart)
        slot.Chart().CopyToClipboard();
    else if (slot.DisplayType() == SlotDisplayType::List)
        slot.ListDataToClipboard(HasSelection(slot.List()));
}

void ShowListMenu(Slot& slot, QPoint position)
{
    QMenu mnuListRight;
    QAction* copyAll = mnuListRight.addAction("Copy &all", &slot, [&slot] { slot.ListDataToClipboard(); });
    QAction* copySelected = mnuListRight.addAction("&Copy", &slot, [&slot] { slot.ListDataToClipboard(true); });
    // A list without rows greys both entries, since nothing can be selected in it either.
    copyAll->setEnabled(slot.List().RowCount() > 0);
    copySelected->setEnabled(HasSelection(slot.List()));
    ShowPopupMenu(mnuListRight, slot, position);
}

} // namespace vellum::client
