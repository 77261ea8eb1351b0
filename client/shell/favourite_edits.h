// How an open favourite's item and its bags are kept in step as the user edits it.
#pragma once

#include "client/foundation/favourite_bag.h"

namespace vellum::client {

// With a bag for each of the item's attributes. Raises when they cannot be loaded.
LMRPropBagPtr MakeFavouriteBag(const QRXItemPtr& item);

bool IsEditable(const LMRPropBag& favourite);
bool IsChanged(const LMRPropBag& favourite);

// Gives the favourite's own copy of the attribute. Null when the stored item has it but the favourite was opened
// without it.
QRXAttributePtr AddToFavourite(LMRPropBag& favourite, const QRXAttributePtr& attribute);
// The bag stays, marked deleted, so that the attribute can come back as it was.
void RemoveFromFavourite(LMRPropBag& favourite, int attributeId);

// Together these put into the item all that is to be saved.
void DropDeletedAttributes(LMRPropBag& favourite);
void ApplyParameterChanges(LMRPropBag& favourite);
// After a save, which may have brought in another user's values.
void TakeStoredParameters(LMRPropBag& favourite);

// The item object lives on in the connection, where the tree and the next opening would still find the edits.
void DiscardChanges(LMRPropBag& favourite);
void DropUnsavedAttributes(LMRPropBag& favourite);

} // namespace vellum::client
