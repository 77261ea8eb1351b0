/*
 * Decides from read-only state, rights and kind what may be done with an item or attribute, and
 * derives the menu's state from that. The favourites group has rules of its own: it takes new
 * items even when read-only, but cannot be renamed or deleted.
 */
#include "client/tree/node_rules.h"

#include "client/foundation/value_names.h"

namespace vellum::client {

namespace {

bool IsFavouritesGroup(const QRXItem& item)
{
    return item.IsGroup() && item.ID() == FavouritesGroupID;
}

} // namespace

bool CanModify(const QRXElement& element, const QRXItem& holder)
{
    return !holder.ReadOnly() && IsFlagSet(element.AccessRights(), RightModify);
}

bool CanDelete(const QRXItem& item)
{
    // The mask must equal AllRights; a user who lacks just the manage right cannot delete.
    return !item.ReadOnly() && item.AccessRights() == AllRights && !IsFavouritesGroup(item);
}

bool CanRename(const QRXItem& item)
{
    // An item is its own holder.
    return CanModify(item, item) && !IsFavouritesGroup(item);
}

bool IsFavourite(const QRXItem& item)
{
    return !item.IsGroup() && !item.ReadOnly();
}

bool TakesNewItems(const QRXItem& item)
{
    return IsFavouritesGroup(item) || (item.IsGroup() && !item.ReadOnly());
}

MenuState MenuStateFor(const QRXItemPtr& item)
{
    // The ID is tested so that a read-only favourites group gets past this and keeps its New Group
    // entry.
    if (!item || (item->ReadOnly() && item->ID() != FavouritesGroupID))
        return {.properties = true, .defaultEntry = MenuEntry::Properties};
    // Rename is offered here without a look at the modify right; CanRename tests that when the
    // edit begins.
    return {
        .newGroup = item->IsGroup(),
        .open = !item->IsGroup(),
        .rename = !IsFavouritesGroup(*item),
        .remove = CanDelete(*item),
        .properties = true,
        .defaultEntry = item->IsGroup() ? MenuEntry::Properties : MenuEntry::Open,
    };
}

MenuState MenuStateFor(const QRXAttributePtr& attribute, const QRXItemPtr& holder)
{
    // Attribute or holder may be null when the lookup failed, which turns off Rename but not Open.
    return {
        .open = true,
        .rename = attribute && holder && CanModify(*attribute, *holder),
        .properties = true,
        .defaultEntry = MenuEntry::Open,
    };
}

} // namespace vellum::client
