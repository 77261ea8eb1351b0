// What a text that is dragged over the favourites display stands for.
#pragma once

#include "client/foundation/node_keys.h"

namespace vellum::client {

struct DraggedNode
{
    NodeKeyType kind = KeyTypeNone; // none unless the text names an item, or an attribute and its item
    int itemId = 0;
    int attributeId = 0;
};

DraggedNode ReadDraggedNode(const QString& dragText);

} // namespace vellum::client
