/*
 * Turns dragged text into a node kind with its IDs, giving an empty node for text that raises an
 * error or names anything else.
 */
#include "client/shell/dragged_node.h"

#include "client/foundation/drag_text.h"
#include "platform/core/error.h"

namespace vellum::client {

DraggedNode ReadDraggedNode(const QString& dragText)
{
    return OrNothing([&]() -> DraggedNode {
        QString text;
        QString key;
        QString parentKey;
        const auto kind = SplitDragFields(dragText, text, key, parentKey);
        if (kind == KeyTypeItem)
            return {kind, GetKeyID(key)};
        // The item's ID comes from the parent key, so an attribute under another kind of parent
        // counts as none.
        if (kind == KeyTypeAttribute && GetKeyType(parentKey) == KeyTypeItem)
            return {kind, GetKeyID(parentKey), GetKeyID(key)};
        return {};
    });
}

} // namespace vellum::client
