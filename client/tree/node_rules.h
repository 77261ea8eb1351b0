// What the user may do with an item or attribute.
#pragma once

#include "archive/client/item.h"

namespace vellum::client {

// `holder` is the item itself, or the item that holds the attribute.
bool CanModify(const QRXElement& element, const QRXItem& holder);
bool CanRename(const QRXItem& item);
bool CanDelete(const QRXItem& item);

// An item that can be opened and dragged.
bool IsFavourite(const QRXItem& item);

// A group that takes new groups and favourites.
bool TakesNewItems(const QRXItem& item);

enum class MenuEntry { Open, Refresh, Properties };

// As it is made, it is the menu of a place that has no element.
struct MenuState
{
    bool newGroup = false; // shown; the others are enabled
    bool open = false;
    bool rename = false;
    bool remove = false;
    bool properties = false;
    MenuEntry defaultEntry = MenuEntry::Refresh;
};

// The elements are null when they were not found.
MenuState MenuStateFor(const QRXItemPtr& item);
MenuState MenuStateFor(const QRXAttributePtr& attribute, const QRXItemPtr& holder);

} // namespace vellum::client
