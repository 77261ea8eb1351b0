// What a node that is dragged from the tree stands for.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/node_keys.h"

namespace vellum::client {

class DraggedElement
{
public:
    explicit DraggedElement(const QString& dragText);

    bool IsAttribute() const { return m_kind == KeyTypeAttribute; }
    const QString& Key() const { return m_key; }

    // Both are null for another kind of node and for one that cannot be found.
    QRXAttributePtr Attribute(const QRXConnectionPtr& connection) const;
    QRXItemPtr Favourite(const QRXConnectionPtr& connection) const; // an item that is neither a group nor read-only

private:
    NodeKeyType m_kind;
    QString m_key;
    QString m_parentKey;
};

} // namespace vellum::client
