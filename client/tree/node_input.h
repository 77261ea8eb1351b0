// Turns what the user does to the nodes, with the mouse and the keyboard, into commands and the events of the Tree.
#pragma once

#include "client/tree/node_commands.h"
#include "client/tree/node_renamer.h"

namespace vellum::client {

class NodeInput : public QObject
{
public:
    NodeInput(Tree& tree, Schema& schema);

private:
    void tvSchema_MouseDown(Qt::MouseButton button, QPoint position);
    void tvSchema_MouseUp(Qt::MouseButton button, QPoint position);
    void tvSchema_NodeClick(const TreeNode* node);
    void tvSchema_DblClick();
    void tvSchema_KeyUp(int key);
    void tvSchema_LostFocus();
    void tvSchema_Collapse(TreeNode* node);
    void tvSchema_Expand(const TreeNode* node);
    void tvSchema_OLEStartDrag(QString& text);

    void OpenByKeyboard();
    void ShowMenuByKeyboard();
    bool LoadVisibly(const QString& key);

    Tree& m_tree;
    Schema& m_schema;
    SchemaNodes& m_nodes;
    TreeView& m_tvSchema;
    NodeCommands m_commands;
    NodeRenamer m_renamer;
    QString m_oDragNode; // the key of the node under the left button
};

} // namespace vellum::client
