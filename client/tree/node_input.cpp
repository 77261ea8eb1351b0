/*
 * Translates mouse, keyboard, expand and drag events of the view into menu commands and events of
 * the Tree. The mouse sets the current node on button down, while the keyboard moves just the
 * selection, so the key handlers copy the selection into the current node before a command uses
 * it. The renamer's edit guard keeps the Enter that ends a label edit from opening the node.
 * Handlers of emitted events may destroy the tree, so guarded pointers are tested between one
 * event and the next.
 */
#include "client/tree/node_input.h"

#include "client/foundation/drag_text.h"
#include "client/foundation/list_services.h"
#include "client/foundation/value_names.h"
#include "client/tree/node_rules.h"
#include "client/tree/tree.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/update_lock.h"

namespace vellum::client {

namespace {

NodeKeyType KindOf(const TreeNode* node)
{
    return node ? GetKeyType(node->Key()) : KeyTypeNone;
}

} // namespace

// The constructor only wires the view's signals to this object; m_commands and m_renamer work on
// the same schema and view.
NodeInput::NodeInput(Tree& tree, Schema& schema)
    : m_tree(tree)
    , m_schema(schema)
    , m_nodes(schema.Nodes())
    , m_tvSchema(m_nodes.View())
    , m_commands(tree, schema)
    , m_renamer(schema)
{
    const auto on = [this](auto event, auto handler) { connect(&m_tvSchema, event, this, handler); };
    on(&TreeView::MouseDown, &NodeInput::tvSchema_MouseDown);
    on(&TreeView::MouseUp, &NodeInput::tvSchema_MouseUp);
    on(&TreeView::NodeClick, &NodeInput::tvSchema_NodeClick);
    on(&TreeView::DblClick, &NodeInput::tvSchema_DblClick);
    on(&TreeView::KeyUp, &NodeInput::tvSchema_KeyUp);
    on(&TreeView::LostFocus, &NodeInput::tvSchema_LostFocus);
    on(&TreeView::Collapse, &NodeInput::tvSchema_Collapse);
    on(&TreeView::Expand, &NodeInput::tvSchema_Expand);
    on(&TreeView::StartDrag, &NodeInput::tvSchema_OLEStartDrag);
}

void NodeInput::tvSchema_MouseDown(Qt::MouseButton button, QPoint position)
{
    const auto* node = m_tvSchema.HitTest(position);
    // A press on empty space makes the current node null, so a menu opened there is not about the
    // last node.
    m_nodes.SetCurrentNode(node);
    // The key is kept rather than the pointer, so a node removed before the drag starts is simply
    // not found.
    m_oDragNode = node && button == Qt::LeftButton ? node->Key() : QString();
}

void NodeInput::tvSchema_MouseUp(Qt::MouseButton button, QPoint position)
{
    m_oDragNode.clear();
    if (button == Qt::RightButton && m_tree.NodeRightClickMenu())
        m_commands.ShowMenu(position);
}

void NodeInput::tvSchema_NodeClick(const TreeNode* node)
{
    // Clicking a node ends the guard, so the next Enter opens again.
    m_renamer.TakeEditGuard();
    m_nodes.SetCurrentNode(node);

    const auto kind = KindOf(node);
    const auto found = m_schema.LookUp(node);
    // An error that UpdateRootStatus answers with true ends the click without events.
    if (found.error && m_schema.UpdateRootStatus(found.error))
        return;

    // The specific event goes out before the general NodeClick, and its handler may destroy the
    // tree.
    const QPointer tree(&m_tree);
    if (found.attribute)
        emit tree->AttributeClick(found.attribute);
    else if (kind == KeyTypeItem && found.item)
        emit tree->ItemClick(found.item);
    if (tree)
        emit tree->NodeClick();
}

void NodeInput::tvSchema_DblClick()
{
    const auto kind = KindOf(m_nodes.CurrentNode());
    const auto found = m_schema.LookUp(m_nodes.CurrentNode());
    const QPointer tree(&m_tree);

    // Groups and read-only items are no favourites, so a double click raises no event for them.
    if (kind == KeyTypeItem && found.item && IsFavourite(*found.item)) {
        // For an attribute the status of the root is updated before its value is tested, and
        // AttributeOpen follows AttributeDblClick if the tree is still there.
        emit tree->ItemOpen(found.item);
    } else if (kind == KeyTypeAttribute && !m_schema.UpdateRootStatus(found.error) && found.attribute) {
        emit tree->AttributeDblClick(found.attribute);
        if (tree)
            emit tree->AttributeOpen(found.attribute);
    }
}

void NodeInput::tvSchema_KeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
        // Taking the guard also clears it: the Enter that ends an edit is swallowed, and the next
        // one opens the node.
        if (!m_renamer.TakeEditGuard())
            OpenByKeyboard();
        break;
    case Qt::Key_Escape:
        m_renamer.TakeEditGuard();
        break;
    case Qt::Key_F2:
        m_tvSchema.StartLabelEdit();
        break;
    case Qt::Key_Delete:
        // The command acts on the current node, which the arrow keys may have left behind.
        m_nodes.SetCurrentNode(m_tvSchema.SelectedNode());
        m_commands.mnuRight_Delete_Click();
        break;
    case Qt::Key_Menu:
        ShowMenuByKeyboard();
        break;
    default:
        break;
    }
}

void NodeInput::OpenByKeyboard()
{
    const auto* current = m_nodes.CurrentNode();
    const auto* selected = m_tvSchema.SelectedNode();
    // Opens nothing unless the current and the selected node carry the same text.
    if (!current || !selected || current->Text() != selected->Text())
        return;

    const QPointer alive(this);
    const bool isAttribute = KindOf(current) == KeyTypeAttribute;
    const auto item = m_schema.ItemOf(current);
    // An attribute opens whatever its rights; an item must be no group and have the modify right.
    if (isAttribute || (item && !item->IsGroup() && IsFlagSet(item->AccessRights(), RightModify)))
        m_commands.mnuRight_Open_Click();
    // Opening refreshes the tree and runs handlers, so this object may be gone, and if not, the
    // selection may have moved.
    if (alive)
        m_nodes.SetCurrentNode(m_tvSchema.SelectedNode());
}

void NodeInput::ShowMenuByKeyboard()
{
    m_nodes.SetCurrentNode(m_tvSchema.SelectedNode());
    if (const auto centre = GetSelectedNodePosition(m_tvSchema)) {
        // A node scrolled partly out of view still gets its menu at the edge: in a view 200 wide,
        // x = -5 becomes 0 and x = 300 becomes 200. Going through the mouse handler keeps the
        // NodeRightClickMenu setting in force.
        tvSchema_MouseUp(Qt::RightButton, {std::clamp(centre->x(), 0, m_tvSchema.width()),
                                           std::clamp(centre->y(), 0, m_tvSchema.height())});
    }
}

void NodeInput::tvSchema_LostFocus()
{
    m_renamer.TakeEditGuard();
}

void NodeInput::tvSchema_Collapse(TreeNode* node)
{
    // The root is opened again at once, so it cannot stay collapsed.
    if (node->Key() == RootKey)
        node->SetExpanded(true);
}

void NodeInput::tvSchema_Expand(const TreeNode* node)
{
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the node may not outlast the load
    const QString key = node->Key();
    // A status node under the key means the children are still to be loaded. If loading fails, no
    // ItemExpand is raised.
    if (key == RootKey || (m_nodes.GetStatusNode(key) && !LoadVisibly(key)))
        return;

    // Found again by key, since loading may have replaced the node.
    const auto* loaded = m_tvSchema.Find(key);
    if (const auto item = m_schema.ItemOf(loaded))
        emit m_tree.ItemExpand(item, loaded->Expanded());
}

// The user sees "Loading ..." first, and then all children at once.
bool NodeInput::LoadVisibly(const QString& key)
{
    m_nodes.MarkNotLoaded(key);
    // Must come before the update lock; repaint draws at once, where update would wait for the
    // event loop.
    m_tvSchema.repaint();

    const BusyPointer busy;
    const UpdateLock lock(m_tree);
    return m_schema.EnsureNodeLoaded(key);
}

void NodeInput::tvSchema_OLEStartDrag(QString& text)
{
    // With no node found, text stays as it came in.
    const auto* node = m_tvSchema.Find(m_oDragNode);
    if (!node)
        return;

    // A separator in the name would shift the fields behind it.
    const QString name = node->Text().replace('|', ' ');
    // An attribute needs its parent's key as a third field; an item is named by its own key, and
    // groups and read-only items give no text.
    if (KindOf(node) == KeyTypeAttribute)
        text = JoinDragFields3(name, m_oDragNode, node->Parent()->Key());
    else if (const auto item = m_schema.ItemOf(node); item && IsFavourite(*item))
        text = JoinDragFields2(name, m_oDragNode);
}

} // namespace vellum::client
