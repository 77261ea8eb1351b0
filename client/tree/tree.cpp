/*
 * Joins the parts of the public control: setters change the settings, and questions about nodes
 * and elements go on to the part that answers them. The parts refer to the same m_settings, so
 * they see a change at their next layout, paint or load. Setters whose effect must show at once
 * therefore ask for it themselves.
 */
#include "client/tree/tree.h"

#include "client/tree/connection_events.h"
#include "client/tree/node_input.h"
#include "client/tree/tree_frame.h"

#include <QMouseEvent>

namespace vellum::client {

struct Tree::Parts
{
    Parts(Tree& tree, const TreeSettings& settings)
        : tvSchema(new TreeView(&tree))
        , frame(tree, *tvSchema, settings)
        , nodes(*tvSchema, settings)
        , schema(tree, nodes, settings)
        , input(tree, schema)
    {
    }

    // Without a current node, the selected one becomes it.
    const TreeNode* CurrentOrSelectedNode()
    {
        // The choice lasts beyond this call, which is why SelectedItem and SelectedAttribute are
        // not const.
        if (!nodes.CurrentNode())
            nodes.SetCurrentNode(tvSchema->SelectedNode());
        return nodes.CurrentNode();
    }

    // The order of the members matters: frame and nodes need the view, schema needs nodes, and
    // input needs schema. Being last, events is destroyed first, while the schema it was given
    // still exists. The view is a child widget of the tree, which deletes it after the parts are
    // gone.
    TreeView* tvSchema;
    TreeFrame frame;
    SchemaNodes nodes;
    Schema schema;
    NodeInput input;
    std::optional<ConnectionEvents> events;
};

Tree::Tree(QWidget* parent)
    : Control(parent)
    , m_parts(std::make_unique<Parts>(*this, m_settings))
{
    View().setFrameShape(QFrame::NoFrame);
    View().SetDragAllowed(m_settings.allowDrag);
    setFocusProxy(&View());
    connect(&m_parts->frame, &TreeFrame::HideRequested, this, &Tree::HideControl);
}

// Defined here because unique_ptr needs the complete Parts to delete it.
Tree::~Tree() = default;

void Tree::SetAllowDrag(bool allow)
{
    m_settings.allowDrag = allow;
    View().SetDragAllowed(allow);
}

const QRXConnectionPtr& Tree::QRXClientConnection() const
{
    return m_parts->schema.Connection();
}

void Tree::SetQRXClientConnection(const QRXConnectionPtr& connection)
{
    // The old events end first, and the new ones are in place before SetConnection, which may load
    // the top level and raise events at once.
    m_parts->events.reset();
    if (connection)
        m_parts->events.emplace(m_parts->schema, *connection);
    m_parts->schema.SetConnection(connection);
}

void Tree::SetHeaderTitle(const QString& title)
{
    // The exchange stores the title before the tests, so one set while the header is hidden
    // appears when the header does.
    if (std::exchange(m_settings.headerTitle, title) != title && m_settings.headerVisible) {
        emit PropertyChanged("HeaderTitle");
        update();
    }
}

void Tree::SetHideButton(bool hide)
{
    if (std::exchange(m_settings.hideButton, hide) != hide && m_settings.headerVisible) {
        emit PropertyChanged("HasHideButton");
        m_parts->frame.LayOut();
    }
}

int Tree::hWnd() const
{
    return static_cast<int>(window()->winId());
}

void Tree::SetRootTitle(const QString& title)
{
    if (std::exchange(m_settings.rootTitle, title) == title)
        return;
    emit PropertyChanged("RootNodeText");
    const auto& connection = QRXClientConnection();
    m_parts->nodes.SetRootText(connection ? connection->ServerName() : QString());
}

void Tree::SetHeaderVisible(bool visible)
{
    m_settings.headerVisible = visible;
    // Only showing the header touches the border; hiding it leaves the etched one.
    if (visible)
        m_settings.borderStyle = TreeBorderEtched;
    m_parts->frame.LayOut();
}

void Tree::SetBorderStyle(TreeBorderConstants style)
{
    m_settings.borderStyle = style;
    // Going back to the etched border does not bring the header back.
    if (style != TreeBorderEtched)
        m_settings.headerVisible = false;
    m_parts->frame.LayOut();
}

QRXItemPtr Tree::SelectedItem()
{
    return m_parts->schema.ItemOf(m_parts->CurrentOrSelectedNode());
}

QRXAttributePtr Tree::SelectedAttribute()
{
    return m_parts->schema.LookUp(m_parts->CurrentOrSelectedNode()).attribute;
}

void Tree::Clear()
{
    // The connection stays set, and the new root has its title without the server's name.
    m_parts->nodes.ResetTree();
}

void Tree::Refresh()
{
    repaint();
}

bool Tree::RefreshData()
{
    return m_parts->schema.RefreshData();
}

void Tree::RootNode_SetError(const QString& sText, const QString& source)
{
    m_parts->schema.ShowRootError(sText, source);
}

void Tree::ReadProperties(const PropertyBag& bag)
{
    // Assigned in place, since the parts hold references to this object.
    m_settings = TreeSettings::ReadFrom(bag);
    View().SetDragAllowed(m_settings.allowDrag);
    m_parts->frame.LayOut();
}

void Tree::WriteProperties(PropertyBag& bag) const
{
    m_settings.WriteTo(bag);
}

TreeView& Tree::View() const
{
    return *m_parts->tvSchema;
}

QRXItemPtr Tree::HighlightedItem() const
{
    // Unlike SelectedItem, this goes by the selection alone and leaves the current node as it is.
    return m_parts->schema.ItemOf(View().SelectedNode());
}

void Tree::paintEvent(QPaintEvent*)
{
    m_parts->frame.DrawHeader();
}

void Tree::resizeEvent(QResizeEvent*)
{
    m_parts->frame.LayOut();
}

void Tree::mouseReleaseEvent(QMouseEvent* event)
{
    // A visible hide button gets its own clicks; when it is hidden, its place in the control can
    // still answer here.
    if (event->button() == Qt::RightButton)
        m_parts->frame.RightClick(event->pos());
}

} // namespace vellum::client
