// Keeps the tree in step with the events of its connection, for as long as it lives.
#pragma once

#include "client/tree/schema.h"

namespace vellum::client {

class ConnectionEvents : public QObject
{
public:
    ConnectionEvents(Schema& schema, const QRXConnection& connection);

private:
    TreeNode* AttributeNode(int attributeId, int itemId) const;

    void m_oQRXClient_AttributeDeleted(int attributeId, int itemId);
    void m_oQRXClient_AttributeUpdated(int attributeId, int itemId);
    void m_oQRXClient_DataRefreshed();
    void m_oQRXClient_DataRequestBegin();
    void m_oQRXClient_Error(qint32 number, const QString& description, const QString& source);
    void m_oQRXClient_ItemAdded(int itemId);
    void m_oQRXClient_ItemDeleted(int itemId);
    void m_oQRXClient_ItemUpdated(int itemId);
    void m_oQRXClient_StateChanged(ConnectionState state);

    Schema& m_schema;
    SchemaNodes& m_nodes;
    TreeView& m_tvSchema;
};

} // namespace vellum::client
