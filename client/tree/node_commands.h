// The menu of a node and the commands behind it. They act on the current node.
#pragma once

#include "client/tree/schema.h"

namespace vellum::client {

class Tree;

// Whatever waits for the user may find the tree gone when it goes on, and checks for that.
class NodeCommands : public QObject
{
public:
    NodeCommands(Tree& tree, Schema& schema);

    // At a point of the view's viewport.
    void ShowMenu(QPoint position);

    void mnuRight_Open_Click();
    void mnuRight_Delete_Click();

private:
    void mnuRight_NewGroup_Click();
    void mnuRight_Rename_Click();
    void mnuRight_Refresh_Click();
    void mnuRight_Props_Click();

    bool ConfirmDeletion(const QRXItem& item);
    void DeleteItem(const QRXItem& item);

    Tree& m_tree;
    Schema& m_schema;
    SchemaNodes& m_nodes;
    TreeView& m_tvSchema;
};

} // namespace vellum::client
