/*
 * Builds the popup menu of the current node and carries out its commands. ShowMenu asks
 * MenuStateOf what the node allows and ties each entry to one of the mnuRight methods, which look
 * the node up again when they run. Deleting goes from the click through ConfirmDeletion to
 * DeleteItem, and a new group goes through CreateOwnGroup. Prompts and emitted events can outlive
 * the tree, so the methods hold guarded pointers and test them before going on.
 */
#include "client/tree/node_commands.h"

#include "client/foundation/node_keys.h"
#include "client/tree/dialogs.h"
#include "client/tree/new_group.h"
#include "client/tree/node_rules.h"
#include "client/tree/tree.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/prompts.h"

#include <QMenu>

namespace vellum::client {

namespace {

// For an attribute node the item that LookUp finds is its holder, whose read-only state counts for
// renaming. No node, or one of another kind, gives the default state.
MenuState MenuStateOf(const TreeNode* node, const Schema& schema)
{
    const auto kind = node ? GetKeyType(node->Key()) : KeyTypeNone;
    const auto found = schema.LookUp(node);
    if (kind == KeyTypeAttribute)
        return MenuStateFor(found.attribute, found.item);
    return kind == KeyTypeItem ? MenuStateFor(found.item) : MenuState();
}

// The sibling before the node, else the one after it, else its parent.
QString NeighbourKey(const TreeNode& node)
{
    const auto* parent = node.Parent();
    int index = 0;
    while (parent->Child(index) != &node)
        ++index;
    const auto* sibling = parent->Child(index > 0 ? index - 1 : 1);
    return (sibling ? sibling : parent)->Key();
}

// Gives the reason when the group was not stored, which is empty when the archive named none.
std::optional<QString> CreateOwnGroup(QRXConnection& connection, const QString& name, const QRXItemPtr& parent)
{
    const BusyPointer busy;
    bool saved = false;
    const auto error = Attempt([&] {
        const auto group = connection.Items().AddGroup(name, parent);
        group->Permissions().Add(connection.UserName(), AllRights);
        saved = group->Save(false);
    });
    // Three results are possible: nothing when stored, the description when something threw, and
    // an empty text when Save just returned false.
    if (saved)
        return std::nullopt;
    return error ? error->Description() : QString();
}

} // namespace

// m_nodes must be declared before m_tvSchema, which is initialised from it.
NodeCommands::NodeCommands(Tree& tree, Schema& schema)
    : m_tree(tree)
    , m_schema(schema)
    , m_nodes(schema.Nodes())
    , m_tvSchema(m_nodes.View())
{
}

void NodeCommands::ShowMenu(QPoint position)
{
    const auto state = MenuStateOf(m_nodes.CurrentNode(), m_schema);

    QMenu mnuRight;
    const auto add = [&](const QString& caption, bool enabled, void (NodeCommands::*command)()) {
        auto* action = mnuRight.addAction(caption, this, command);
        action->setEnabled(enabled);
        return action;
    };
    if (state.newGroup) {
        add("&New Group", true, &NodeCommands::mnuRight_NewGroup_Click);
        mnuRight.addSeparator();
    }
    auto* mnuRight_Open = add("&Open", state.open, &NodeCommands::mnuRight_Open_Click);
    add("&Rename", state.rename, &NodeCommands::mnuRight_Rename_Click);
    add("&Delete", state.remove, &NodeCommands::mnuRight_Delete_Click);
    mnuRight.addSeparator();
    auto* mnuRight_Refresh = add("Re&fresh", m_schema.CanRefresh(), &NodeCommands::mnuRight_Refresh_Click);
    mnuRight.addSeparator();
    auto* mnuRight_Props = add("Propert&ies", state.properties, &NodeCommands::mnuRight_Props_Click);

    // An entry that is not in this map yields a null action, and so no default.
    const QMap<MenuEntry, QAction*> defaults{{MenuEntry::Open, mnuRight_Open},
                                             {MenuEntry::Refresh, mnuRight_Refresh},
                                             {MenuEntry::Properties, mnuRight_Props}};
    ShowPopupMenu(mnuRight, *m_tvSchema.viewport(), position, defaults[state.defaultEntry]);
}

void NodeCommands::mnuRight_NewGroup_Click()
{
    // The view may be destroyed while the prompt is open. Connection and parent are fetched before
    // it, so they need nothing from the tree afterwards.
    const QPointer view(&m_tvSchema);
    const auto connection = m_schema.Connection();
    const auto parent = m_schema.ItemOf(m_nodes.CurrentNode());
    const QString name = parent ? AskNewGroupName(view) : QString();

    // The node comes when the connection reports the new item.
    if (view && !name.isEmpty()) {
        if (const auto failure = CreateOwnGroup(*connection, name, parent))
            ReportNewGroupFailure(view, *failure);
    }
    if (view)
        view->setFocus();
}

void NodeCommands::mnuRight_Open_Click()
{
    const QPointer view(&m_tvSchema);
    // Refreshing comes before the lookups, so what is opened is what the current node stands for
    // afterwards.
    m_tree.Refresh();
    if (const auto attribute = m_schema.LookUp(m_nodes.CurrentNode()).attribute)
        emit m_tree.AttributeOpen(attribute);
    else if (const auto item = m_schema.ItemOf(m_nodes.CurrentNode()))
        emit m_tree.ItemOpen(item);
    // A handler of the open events may have closed the tree.
    if (view)
        view->setFocus();
}

void NodeCommands::mnuRight_Rename_Click()
{
    m_tvSchema.StartLabelEdit();
}

void NodeCommands::mnuRight_Delete_Click()
{
    // The Delete key gets here without the menu, so the kind of the node is checked again.
    const auto* node = m_nodes.CurrentNode();
    if (!node || GetKeyType(node->Key()) != KeyTypeItem)
        return;

    const auto found = m_schema.LookUp(node);
    if (found.error)
        m_schema.UpdateRootStatus(found.error);

    // The order of the test below matters: ConfirmDeletion waits for the user, and alive says
    // afterwards whether this object still exists. The found item is held here, so the reference
    // given to DeleteItem stays valid.
    const QPointer alive(this);
    if (found.item && ConfirmDeletion(*found.item) && alive)
        DeleteItem(*found.item);
}

// A protected item is refused with a message before any question is asked.
bool NodeCommands::ConfirmDeletion(const QRXItem& item)
{
    if (!CanDelete(item)) {
        ShowMessageBox(&m_tree, "The item '" + item.Name() + "' is read-only!\r\nYou are not permitted to delete it.",
                       "Vellum");
        return false;
    }
    return ShowMessageBox(&m_tree, "Do you want to permanently delete '" + item.Name() + "'?", "Vellum",
                          PromptIcon::Question, PromptButtons::OkCancel)
        == PromptAnswer::Ok;
}

void NodeCommands::DeleteItem(const QRXItem& item)
{
    // Connection and node are fetched after the question, since either may have gone while it was
    // open.
    const auto connection = m_schema.Connection();
    const QString key = MakeKey(KeyTypeItem, item.ID());
    const auto* node = m_tvSchema.Find(key);
    if (!connection || !node)
        return;

    // Chosen beforehand, since the connection reports the deletion, and so removes the node, from within the call.
    const QString neighbour = NeighbourKey(*node);

    const BusyPointer busy;
    const Schema::Operation operation(m_schema);
    bool deleted = false;
    // The result goes to the root's status whether or not the call failed; deleted stays false if
    // it threw.
    m_schema.UpdateRootStatus(Attempt([&] { deleted = connection->Items().Delete(item.ID()); }));
    if (deleted) {
        // Both nodes are addressed by key, since a node pointer from before the call may be stale.
        // The current node is cleared before the selection moves to the neighbour.
        m_tvSchema.Remove(key);
        m_nodes.SetCurrentNode(nullptr);
        m_tvSchema.SelectNode(m_tvSchema.Find(neighbour));
    }
}

void NodeCommands::mnuRight_Refresh_Click()
{
    const BusyPointer busy;
    m_tree.Refresh();
    m_schema.RefreshData();
}

void NodeCommands::mnuRight_Props_Click()
{
    // The attribute is tried first; whatever is not one is shown as an item.
    if (const auto attribute = m_schema.LookUp(m_nodes.CurrentNode()).attribute)
        ShowAttributeProperties(m_schema.Connection(), attribute, true, &m_tree);
    else
        ShowItemProperties(m_schema.Connection(), m_schema.ItemOf(m_nodes.CurrentNode()), true, &m_tree);
}

} // namespace vellum::client
