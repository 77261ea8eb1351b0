// What the tree shows of the archive: it finds the element behind a node, loads a level when asked, and rebuilds the
// whole after a refresh.
#pragma once

#include "archive/client/connection.h"
#include "client/tree/root_status.h"
#include "client/tree/schema_nodes.h"

namespace vellum::client {

// What stands behind a node. For an attribute's node, `item` is the item that holds it.
struct NodeElements
{
    QRXItemPtr item;
    QRXAttributePtr attribute;
    std::optional<Error> error; // why the look-up failed, if it did
};

class Schema
{
public:
    // While one lives the tree is waiting for the archive, so an error that the connection reports is the tree's own.
    class Operation
    {
    public:
        explicit Operation(Schema& schema);
        ~Operation();
        Q_DISABLE_COPY_MOVE(Operation)

    private:
        Schema& m_schema;
    };

    Schema(QWidget& control, SchemaNodes& nodes, const TreeSettings& settings);

    SchemaNodes& Nodes() const { return m_nodes; }
    const QRXConnectionPtr& Connection() const { return m_oQRXClient; }
    void SetConnection(const QRXConnectionPtr& connection);
    void ApplyConnectionState(ConnectionState state);
    // The connection has been seen working, so there is something to refresh.
    bool CanRefresh() const { return m_canRefresh; }

    NodeElements LookUp(const TreeNode* node) const;
    // Null for a node of another kind, and when the look-up fails.
    QRXItemPtr ItemOf(const TreeNode* node) const;
    QRXItemPtr LookUpItem(int itemId) const;

    // True for an item's node whose children are there, now or from before.
    bool EnsureNodeLoaded(const QString& key);
    bool RefreshData();
    // Keeps the current node, and opens the groups above it again.
    void ReloadTree();

    // True when there is a problem.
    bool UpdateRootStatus(const std::optional<Error>& error = {});
    void ShowRootError(const QString& text, const QString& source);
    void ReportConnectionError(const Error& error);
    // Errors count as the tree's own until its next operation ends.
    void AwaitConnection() { m_inProgress = true; }

private:
    struct Level
    {
        QRXItemPtr parent; // for the top level its first item; null when there is no such level
        std::vector<QRXItemPtr> items;
        std::vector<QRXAttributePtr> attributes;
    };

    bool IsConnected() const;
    void LoadRootLevel();
    bool LoadChildNodes(const QString& parentKey);
    Level FetchLevel(const QString& parentKey) const;
    void AddChildNodes(const QString& parentKey, const Level& level);
    void AddItemNode(const QString& parentKey, const QRXItem& item);
    void AddAttributeNode(const QString& parentKey, const QRXAttribute& attribute, const QRXItem& holder);
    void ShowNodeError(const QString& key, const Error& error);

    QWidget& m_control;
    SchemaNodes& m_nodes;
    const TreeSettings& m_settings;
    RootStatus m_rootStatus;
    QRXConnectionPtr m_oQRXClient;
    std::optional<Error> m_reportedError;
    bool m_inProgress = false;
    bool m_canRefresh = false;
};

} // namespace vellum::client
