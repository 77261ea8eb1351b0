/*
 * Edits a favourite in two places at once: the item, which is what gets saved, and the bags, which
 * are what is shown. Removing takes an attribute out of the item but only marks its bag, and
 * adding it again revives that bag. Before a save the marked bags are dropped and changed
 * parameters go into the item; afterwards the bags take up the stored values.
 */
#include "client/shell/favourite_edits.h"

#include "archive/client/item.h"
#include "client/foundation/attributes.h"
#include "client/foundation/value_names.h"
#include "platform/ui/busy_pointer.h"

namespace vellum::client {

namespace {

void AddBag(LMRPropBag& favourite, const QRXAttributePtr& attribute)
{
    const auto bag = std::make_shared<LMRAttribDspBag>();
    bag->SetDisplayAttribute(attribute);
    favourite.Add(bag);
}

// An attribute that was removed can still come back, so its name stays taken.
QString GetUniqueAttributeName(const LMRPropBag& favourite, const QString& name)
{
    // A removed attribute is gone from the item but still has its bag, so names are gathered from
    // both.
    QStringList names;
    for (const auto& attribute : favourite.Favourite()->Attributes())
        names << attribute->Name();
    for (const auto& bag : favourite)
        names << bag->DisplayAttribute()->Name();
    return GetNextAttributeName(names, name);
}

QRXAttributePtr Revive(LMRAttribDspBag& bag, const QRXItemPtr& item)
{
    // Puts back the same attribute object, so it returns with the settings it had when removed.
    item->Attributes().Add(bag.DisplayAttribute(), item);
    bag.SetDeleted(false);
    return bag.DisplayAttribute();
}

QRXAttributePtr AddCopy(LMRPropBag& favourite, const QRXAttributePtr& attribute)
{
    const auto& item = favourite.Favourite();
    // The stored item has this attribute although no bag shows it, so a copy would be a second
    // one.
    if (const auto stored = item->Attributes().Item(attribute->ID()); stored && !stored->IsNew())
        return nullptr;

    const bool nameTaken = favourite.GetAttribByName(attribute->Name()) != nullptr;
    const auto copy = item->Attributes().Add(attribute, item);
    if (nameTaken)
        copy->SetName(GetUniqueAttributeName(favourite, attribute->Name()));
    AddBag(favourite, copy);
    return copy;
}

} // namespace

LMRPropBagPtr MakeFavouriteBag(const QRXItemPtr& item)
{
    const auto favourite = std::make_shared<LMRPropBag>();
    favourite->SetFavourite(item);
    for (const auto& attribute : item->Attributes()) {
        attribute->SetAlias(attribute->Name());
        AddBag(*favourite, attribute);
    }
    return favourite;
}

bool IsEditable(const LMRPropBag& favourite)
{
    return IsFlagSet(favourite.Favourite()->AccessRights(), RightModify);
}

bool IsChanged(const LMRPropBag& favourite)
{
    return favourite.Favourite()->Edited() || favourite.Edited();
}

QRXAttributePtr AddToFavourite(LMRPropBag& favourite, const QRXAttributePtr& attribute)
{
    // Finds bags marked deleted too, which is how a removed attribute comes back instead of being
    // copied.
    const auto bag = favourite.GetAttribBagByID(attribute->ID());
    const auto copy = bag ? Revive(*bag, favourite.Favourite()) : AddCopy(favourite, attribute);
    if (copy)
        copy->SetAlias(copy->Name());
    return copy;
}

void RemoveFromFavourite(LMRPropBag& favourite, int attributeId)
{
    if (const auto bag = favourite.GetAttribBagByID(attributeId))
        bag->SetDeleted(true);
    // The item may no longer hold the attribute, so an error is swallowed; the mark on the bag
    // stands either way.
    Attempt([&] { favourite.Favourite()->Attributes().Remove(attributeId); });
}

void DropDeletedAttributes(LMRPropBag& favourite)
{
    // Positions start at 1 and run backwards, because a removal moves the later bags down. With
    // bags 2 and 3 of 3 deleted, going forwards would remove 2 and then skip the old 3.
    for (int index = favourite.Items()->Count(); index >= 1; --index) {
        if (const auto bag = favourite.Item(index); bag->Deleted()) {
            favourite.Favourite()->Attributes().Remove(bag->DisplayAttribute()->ID());
            favourite.Remove(index);
        }
    }
}

void ApplyParameterChanges(LMRPropBag& favourite)
{
    for (const auto& bag : favourite) {
        // Parameters go first, so that the test for edits below can take them into account.
        if (bag->ParamsChanged())
            bag->UpdateParams();
        // Another user may have removed it, but it is still on show here and its edits are to be saved.
        if (bag->DisplayAttribute()->Edited())
            favourite.Favourite()->Attributes().Add(bag->DisplayAttribute(), favourite.Favourite());
    }
}

void TakeStoredParameters(LMRPropBag& favourite)
{
    for (const auto& bag : favourite) {
        // Setting the bag's own attribute again makes it take the parameters from there.
        if (bag->ParamsChanged())
            bag->SetDisplayAttribute(bag->DisplayAttribute());
    }
}

void DiscardChanges(LMRPropBag& favourite)
{
    // An unedited item needs no reload. A failed one is ignored, so closing can go on.
    if (!favourite.Favourite()->Edited())
        return;
    const BusyPointer busy;
    Attempt([&] { favourite.Favourite()->Refresh(); });
}

void DropUnsavedAttributes(LMRPropBag& favourite)
{
    Attempt([&] {
        auto& attributes = favourite.Favourite()->Attributes();
        // Walks a copy, since Remove changes the collection being read.
        for (const auto& attribute : std::vector(attributes.begin(), attributes.end())) {
            if (attribute->IsNew())
                attributes.Remove(attribute->ID());
        }
    });
}

} // namespace vellum::client
