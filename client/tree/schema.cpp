/*
 * Fills the tree one level at a time from the connection, and keeps the user's place over a
 * rebuild. LoadChildNodes first gathers a whole Level and only then makes nodes of it, so a failed
 * fetch adds none. A status child marks a group as not loaded, and EnsureNodeLoaded takes it away
 * after a successful load. The connection can raise events during a call; m_inProgress and
 * m_reportedError link those events to the operation that is waiting.
 */
#include "client/tree/schema.h"

#include "client/foundation/node_keys.h"
#include "client/foundation/value_names.h"
#include "client/tree/node_rules.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"
#include "platform/ui/update_lock.h"

namespace vellum::client {

namespace {

// Where the user was in the tree, by keys that outlive the nodes.
struct Place
{
    QStringList ancestors; // the outermost first
    QString key;
    bool expanded = false;
};

Place PlaceOf(const TreeNode* node)
{
    // A status child goes when its level is loaded, so its parent is the place to come back to.
    if (node && IsStatusKey(node->Key()))
        node = node->Parent();
    if (!node)
        return {};

    Place place{.key = node->Key(), .expanded = node->Expanded()};
    for (const auto* ancestor = node->Parent(); ancestor; ancestor = ancestor->Parent())
        place.ancestors.prepend(ancestor->Key());
    return place;
}

// Expanding a node is what loads it, so each ancestor brings the next into being.
TreeNode* ReturnTo(const Place& place, TreeView& view)
{
    // If an ancestor is gone the walk ends there, and the groups above it stay open.
    for (const auto& key : place.ancestors) {
        auto* ancestor = view.Find(key);
        if (!ancestor)
            break;
        ancestor->SetExpanded(true);
    }
    if (auto* node = view.Find(place.key)) {
        view.SelectNode(node);
        if (place.expanded)
            node->SetExpanded(true);
    }
    // Looked up afresh, because expanding loads a level, and events during the load can remove the
    // node.
    return view.Find(place.key);
}

} // namespace

Schema::Operation::Operation(Schema& schema)
    : m_schema(schema)
{
    m_schema.m_inProgress = true;
}

Schema::Operation::~Operation()
{
    // This also ends the wait that AwaitConnection began, as both set the same flag.
    m_schema.m_inProgress = false;
}

Schema::Schema(QWidget& control, SchemaNodes& nodes, const TreeSettings& settings)
    : m_control(control)
    , m_nodes(nodes)
    , m_settings(settings)
    , m_rootStatus(nodes)
{
}

void Schema::SetConnection(const QRXConnectionPtr& connection)
{
    m_oQRXClient = connection;
    // Null counts as disconnected: the call then only clears m_canRefresh, and the nodes stay as
    // they are.
    ApplyConnectionState(connection ? connection->State() : ConnectionState::Disconnected);
}

bool Schema::IsConnected() const
{
    return m_oQRXClient && m_oQRXClient->State() == ConnectionState::Connected;
}

void Schema::ApplyConnectionState(ConnectionState state)
{
    if (!m_oQRXClient) {
        m_canRefresh = false;
        return;
    }

    const Operation operation(*this);
    if (state == ConnectionState::Connected) {
        m_canRefresh = true;
        // RefreshData passes Connected even when the connection is down. UpdateRootStatus asks the
        // connection itself, finds the problem, and so nothing is loaded.
        if (!UpdateRootStatus())
            LoadRootLevel();
    } else if (state == ConnectionState::Connecting) {
        const BusyPointer busy;
        m_nodes.ResetTree();
        m_nodes.SetRootText(m_oQRXClient->ServerName());
        m_nodes.SetStatusNode(RootKey, "Connecting ...", image_key::NodeConnect);
        m_control.repaint();
    }
}

NodeElements Schema::LookUp(const TreeNode* node) const
{
    if (!m_oQRXClient || !node || IsStatusKey(node->Key()))
        return {};

    // Copied, since the connection's events can remove the node in the middle of a call.
    const QString key = node->Key();
    const QString parentKey = node->Tag();
    NodeElements found;
    // A failure ends up in `error`, and what was found before it stays set: an attribute's look-up
    // can return the holder together with an error.
    found.error = Attempt([&] {
        if (GetKeyType(key) == KeyTypeItem) {
            found.item = m_oQRXClient->Items().Item(GetKeyID(key));
        } else if (GetKeyType(key) == KeyTypeAttribute) {
            found.item = m_oQRXClient->Items().Item(GetKeyID(parentKey));
            found.attribute = found.item ? found.item->Attributes().Item(GetKeyID(key)) : nullptr;
        }
    });
    return found;
}

QRXItemPtr Schema::ItemOf(const TreeNode* node) const
{
    // The type is tested first, because for an attribute's node LookUp would give the item that
    // holds it.
    return node && GetKeyType(node->Key()) == KeyTypeItem ? LookUp(node).item : nullptr;
}

QRXItemPtr Schema::LookUpItem(int itemId) const
{
    return m_oQRXClient ? m_oQRXClient->Items().FindItem(itemId) : nullptr;
}

void Schema::LoadRootLevel()
{
    const BusyPointer busy;
    const UpdateLock lock(m_control);
    m_nodes.RemoveStatusNode(RootKey);
    // The icons must be in the list before the nodes are added, since AddTreeNode resolves each
    // picture at once and would settle for the default.
    m_nodes.Images().LoadServerIcons(m_oQRXClient->Icons());
    LoadChildNodes(RootKey);
}

bool Schema::EnsureNodeLoaded(const QString& key)
{
    if (GetKeyType(key) != KeyTypeItem)
        return false;
    // Without a status child there is nothing left to load, so no call to the archive is made.
    if (!m_nodes.GetStatusNode(key))
        return true;
    // On failure the status child stays, with the error's text if the fetch failed, so that the
    // next call tries again.
    if (!LoadChildNodes(key))
        return false;
    m_nodes.RemoveStatusNode(key);
    return true;
}

bool Schema::LoadChildNodes(const QString& parentKey)
{
    if (!IsConnected())
        return false;

    const Operation operation(*this);
    Level level;
    const auto error = Attempt([&] { level = FetchLevel(parentKey); });
    // Called without an error too, so that a load that works clears an earlier warning from the
    // root.
    UpdateRootStatus(error);
    if (error)
        ShowNodeError(parentKey, *error);
    // Null after a failed fetch, and also when the archive has no such item.
    if (!level.parent)
        return false;
    AddChildNodes(parentKey, level);
    return true;
}

Schema::Level Schema::FetchLevel(const QString& parentKey) const
{
    const bool isTop = parentKey == RootKey;
    auto& items = m_oQRXClient->Items();
    Level level{isTop ? items.RootItem() : items.Item(GetKeyID(parentKey))};
    if (!level.parent)
        return level;

    if (isTop || level.parent->IsGroup()) {
        // RootItem() is itself the first entry of the top level, so the walk starts with it; below
        // the top it starts with the parent's first child. With children group A, favourite F and
        // group B, groupsOnly leaves A and B.
        for (auto item = isTop ? level.parent : level.parent->FirstChild(); item; item = item->NextSibling()) {
            if (item->IsGroup() || !m_settings.groupsOnly)
                level.items.push_back(item);
        }
    }
    // The attributes of a favourite belong to the display, not to the tree.
    if (!isTop && level.parent->ReadOnly() && !m_settings.groupsOnly) {
        const auto& attributes = level.parent->Attributes();
        level.attributes.assign(attributes.begin(), attributes.end());
    }
    return level;
}

void Schema::AddChildNodes(const QString& parentKey, const Level& level)
{
    // Events during the fetch may have removed the parent's node, so it is looked up only now, and
    // without it the level is dropped.
    auto* parent = m_nodes.View().Find(parentKey);
    if (!parent)
        return;
    m_nodes.View().AddTogether(*parent, [&] {
        for (const auto& item : level.items)
            AddItemNode(parentKey, *item);
        for (const auto& attribute : level.attributes)
            AddAttributeNode(parentKey, *attribute, *level.parent);
    });
}

void Schema::AddItemNode(const QString& parentKey, const QRXItem& item)
{
    auto* node =
        m_nodes.AddTreeNode(parentKey, MakeKey(KeyTypeItem, item.ID()), item.Name(), item.IconID(), item.IsGroup());
    node->SetGrey(m_settings.readOnlyGray && !CanModify(item, item));
    if (item.IsGroup())
        m_nodes.MarkNotLoaded(node->Key());
}

void Schema::AddAttributeNode(const QString& parentKey, const QRXAttribute& attribute, const QRXItem& holder)
{
    auto* node = m_nodes.AddTreeNode(parentKey, MakeKey(KeyTypeAttribute, attribute.ID()), attribute.Name(),
                                     Get_ICON_ID(attribute.IconID(), attribute.DataFormat()), false);
    node->SetGrey(m_settings.readOnlyGray && !CanModify(attribute, holder));
    // LookUp reaches an attribute only through its holder, whose key it reads from this tag.
    node->SetTag(parentKey);
}

void Schema::ShowNodeError(const QString& key, const Error& error)
{
    m_nodes.SetStatusNode(key, error.Description().isEmpty() ? CannotConnectText : error.Description(),
                          image_key::NodeWarn);
}

// True means only that the connection accepted the request; the tree is not rebuilt here.
bool Schema::RefreshData()
{
    if (!IsConnected()) {
        ApplyConnectionState(ConnectionState::Connected);
        return false;
    }

    // A refusal gives its reason through the connection's Error event.
    m_reportedError.reset();
    {
        // The operation ends with this block, before the message box opens, so that errors
        // reported while the box is up do not count as the tree's own.
        const Operation operation(*this);
        // A pointer of its own keeps the connection alive through the call, even if an event
        // handler sets another one.
        const auto connection = m_oQRXClient;
        bool accepted = false;
        // A thrown error replaces one that came by event during the call. With neither, the box
        // shows CannotConnectText.
        if (auto error = Attempt([&] { accepted = connection->RefreshData(); }))
            m_reportedError = std::move(error);
        if (accepted)
            return true;
    }
    UpdateRootStatus(m_reportedError);
    ShowMessageBox(&m_control, m_reportedError ? m_reportedError->Description() : CannotConnectText, "Vellum");
    return false;
}

void Schema::ReloadTree()
{
    if (!IsConnected())
        return;

    const BusyPointer busy;
    const UpdateLock lock(m_control);
    const Operation operation(*this);
    // Must come before ResetTree, which forgets the current node and clears the tree.
    const auto place = PlaceOf(m_nodes.CurrentNode());
    m_nodes.ResetTree();
    LoadRootLevel();
    // ResetTree gave the root its bare title, so the server's name has to be put back.
    m_nodes.SetRootText(m_oQRXClient->ServerName());
    // Comes last, since each node added on the way became the current one. If the old node is not
    // found, there is no current node.
    m_nodes.SetCurrentNode(ReturnTo(place, m_nodes.View()));
}

bool Schema::UpdateRootStatus(const std::optional<Error>& error)
{
    return m_rootStatus.Update(m_oQRXClient.get(), error);
}

void Schema::ShowRootError(const QString& text, const QString& source)
{
    m_rootStatus.ShowError(text, source);
}

void Schema::ReportConnectionError(const Error& error)
{
    // Kept even when no operation runs; RefreshData clears it before its call and reads it
    // afterwards.
    m_reportedError = error;
    UpdateRootStatus(error);
    if (m_inProgress)
        ShowRootError(error.Description(), error.Source());
}

} // namespace vellum::client
