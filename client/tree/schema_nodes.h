// The nodes of the tree: its root, the nodes of items and attributes, and the status children that say why a node's
// children are not there. It knows nothing of the connection.
#pragma once

#include "client/tree/schema_images.h"
#include "client/tree/tree_settings.h"
#include "platform/ui/tree_view.h"

namespace vellum::client {

inline const QString RootKey = QStringLiteral("ROOT");

bool IsStatusKey(const QString& key);

class SchemaNodes
{
public:
    SchemaNodes(TreeView& tvSchema, const TreeSettings& settings);

    TreeView& View() const { return m_tvSchema; }
    SchemaImages& Images() { return m_images; }

    // The node that commands act on: the one pressed, clicked or added last. It need not be the selected one, and is
    // null once it has been removed.
    TreeNode* CurrentNode() const { return m_tvSchema.Find(m_oCurrentNode); }
    void SetCurrentNode(const TreeNode* node) { m_oCurrentNode = node ? node->Key() : QString(); }

    // Updates the node in place when the key is taken. Null when there is neither such a node nor such a parent.
    TreeNode* AddTreeNode(const QString& parentKey, const QString& key, const QString& text, const Variant& image,
                          bool isGroup);
    void SetNodeText(const QString& key, const QString& text);
    void SetRootText(const QString& serverName);

    // These take the key of the status child's parent.
    TreeNode* GetStatusNode(const QString& key) const;
    void SetStatusNode(const QString& key, const QString& text, const QString& image);
    void RemoveStatusNode(const QString& key);
    void MarkNotLoaded(const QString& key);

    // Leaves a new root, no current node and no server icons.
    void ResetTree();

private:
    void AddRootNode();

    TreeView& m_tvSchema;
    const TreeSettings& m_settings;
    SchemaImages m_images;
    QString m_oCurrentNode; // its key
};

} // namespace vellum::client
