// A rights mask as a list of check boxes.
#pragma once

#include "platform/ui/keyed_list.h"

namespace vellum::client {

// Items hold no data, so they have no rights to read or write it.
enum class ElementKind { Item, Attribute };

// The bits of a mask that mean something for that kind of element.
int RightsOf(ElementKind kind, int rights);

KeyedList* NewRightsList(const char* name, const QString& heading);

// Each row's tag is its bit.
void ShowRights(KeyedList& list, ElementKind kind, int rights);

} // namespace vellum::client
