/*
 * Turns the signals of a connection into changes of the schema tree. The signals about elements
 * carry only IDs, so a handler builds the node's key with MakeKey and looks the node or element up
 * again, and no node pointer is kept between events. Small changes go straight to the nodes or the
 * view, while reloading, error reports and most state changes are handed to the schema. Everything
 * rests on references to the schema, its nodes and their view, which must therefore outlive this
 * object.
 */
#include "client/tree/connection_events.h"

#include "client/foundation/attributes.h"
#include "client/foundation/node_keys.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/update_lock.h"

namespace vellum::client {

// The view is reached through m_nodes, so m_nodes must stay declared before m_tvSchema in the
// class. The connection is used only here, to subscribe, and is not stored.
ConnectionEvents::ConnectionEvents(Schema& schema, const QRXConnection& connection)
    : m_schema(schema)
    , m_nodes(schema.Nodes())
    , m_tvSchema(m_nodes.View())
{
    // A generic lambda, because the handlers differ in their parameters. With `this` as receiver,
    // Qt drops the subscriptions when this object is destroyed.
    const auto on = [&](auto event, auto handler) { connect(&connection, event, this, handler); };
    on(&QRXConnection::AttributeDeleted, &ConnectionEvents::m_oQRXClient_AttributeDeleted);
    on(&QRXConnection::AttributeUpdated, &ConnectionEvents::m_oQRXClient_AttributeUpdated);
    on(&QRXConnection::DataRefreshed, &ConnectionEvents::m_oQRXClient_DataRefreshed);
    on(&QRXConnection::DataRequestBegin, &ConnectionEvents::m_oQRXClient_DataRequestBegin);
    on(&QRXConnection::Error, &ConnectionEvents::m_oQRXClient_Error);
    on(&QRXConnection::ItemAdded, &ConnectionEvents::m_oQRXClient_ItemAdded);
    on(&QRXConnection::ItemDeleted, &ConnectionEvents::m_oQRXClient_ItemDeleted);
    on(&QRXConnection::ItemUpdated, &ConnectionEvents::m_oQRXClient_ItemUpdated);
    on(&QRXConnection::StateChanged, &ConnectionEvents::m_oQRXClient_StateChanged);
}

// A favourite's copy of an attribute has the ID of its source, so only the owner tells whether a node is meant.
TreeNode* ConnectionEvents::AttributeNode(int attributeId, int itemId) const
{
    // An attribute's node carries the key of its owner as its tag. If the node of attribute 7 is
    // tagged with item 3, an event for attribute 7 of item 5 yields null here.
    auto* node = m_tvSchema.Find(MakeKey(KeyTypeAttribute, attributeId));
    return node && node->Tag() == MakeKey(KeyTypeItem, itemId) ? node : nullptr;
}

void ConnectionEvents::m_oQRXClient_AttributeDeleted(int attributeId, int itemId)
{
    // Without the owner check, deleting a favourite's copy would take away the node of the source
    // attribute, whose key is the same.
    if (AttributeNode(attributeId, itemId))
        m_tvSchema.Remove(MakeKey(KeyTypeAttribute, attributeId));
}

void ConnectionEvents::m_oQRXClient_AttributeUpdated(int attributeId, int itemId)
{
    // The signal brings no name, so the attribute is fetched for its current one. Either the
    // attribute or its node can be missing, and then the text stays as it is.
    const auto attribute = GetAttributeByID(m_schema.Connection(), itemId, attributeId);
    auto* node = AttributeNode(attributeId, itemId);
    if (attribute && node)
        node->SetText(attribute->Name());
}

void ConnectionEvents::m_oQRXClient_DataRefreshed()
{
    m_schema.ReloadTree();
}

void ConnectionEvents::m_oQRXClient_DataRequestBegin()
{
    m_schema.UpdateRootStatus();
    m_tvSchema.repaint();
}

void ConnectionEvents::m_oQRXClient_Error(qint32 number, const QString& description, const QString& source)
{
    // Error takes the source before the description, the reverse of the signal's order. Both are
    // strings, so a swap is easy to miss.
    m_schema.ReportConnectionError(Error(number, source, description));
}

void ConnectionEvents::m_oQRXClient_ItemAdded(int itemId)
{
    const QString key = MakeKey(KeyTypeItem, itemId);
    // An item that already has a node is left alone, so a repeated event adds no second one.
    if (itemId == 0 || m_tvSchema.Find(key))
        return;

    const BusyPointer busy;
    const auto item = m_schema.LookUpItem(itemId);
    const auto parent = item ? OrNothing([&] { return item->Parent(); }) : nullptr;
    if (!parent)
        return;
    auto* added =
        m_nodes.AddTreeNode(MakeKey(KeyTypeItem, parent->ID()), key, item->Name(), item->IconID(), item->IsGroup());
    if (!added)
        return;

    // The mark has to come before EnsureNodeLoaded below, which is called with the same key.
    m_nodes.MarkNotLoaded(key);
    m_tvSchema.EnsureVisible(*added);
    m_tvSchema.repaint();

    // Taken only after the repaint has shown the new node, and held to the end of the function, so
    // loading, selecting and expanding all happen under one lock.
    const UpdateLock lock(m_tvSchema);
    m_schema.EnsureNodeLoaded(key);
    // Found again, since the container has heard of the expansions above it and may have changed the tree.
    if (auto* node = m_tvSchema.Find(key)) {
        m_tvSchema.SelectNode(node);
        node->SetExpanded(true);
    }
}

void ConnectionEvents::m_oQRXClient_ItemDeleted(int itemId)
{
    m_tvSchema.Remove(MakeKey(KeyTypeItem, itemId));
}

void ConnectionEvents::m_oQRXClient_ItemUpdated(int itemId)
{
    if (const auto item = itemId == NoID ? nullptr : m_schema.LookUpItem(itemId))
        m_nodes.SetNodeText(MakeKey(KeyTypeItem, itemId), item->Name());
}

void ConnectionEvents::m_oQRXClient_StateChanged(ConnectionState state)
{
    // Disconnecting only resets the tree, without ApplyConnectionState. While connecting, the
    // state is applied first and the waiting comes after it.
    switch (state) {
    case ConnectionState::Disconnected:
        m_nodes.ResetTree();
        break;
    case ConnectionState::Connected:
        m_schema.ApplyConnectionState(state);
        break;
    case ConnectionState::Connecting:
        m_schema.ApplyConnectionState(state);
        m_schema.AwaitConnection();
        break;
    }
}

} // namespace vellum::client
