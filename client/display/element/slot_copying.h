// The commands that put what a slot shows on the clipboard.
#pragma once

#include <QPoint>

namespace vellum::client {

class Slot;

// Charts and lists can be copied, web pages cannot.
bool CanCopySlot(const Slot& slot);
// A chart's picture; a list's selected rows, or all its rows when none is selected.
void CopySlot(Slot& slot);

// The context menu of a slot's list, at a point of the slot.
void ShowListMenu(Slot& slot, QPoint position);

} // namespace vellum::client
