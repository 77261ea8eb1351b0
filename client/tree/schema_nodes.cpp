/*
 * Builds and updates the tree by key. A status child has its parent's key plus a suffix, so a node
 * has at most one, and setting it again changes that child in place. A new node needs its parent
 * in the tree first, which is why the root is made in the constructor and again by ResetTree.
 */
#include "client/tree/schema_nodes.h"

#include "platform/ui/update_lock.h"

#include <QStringBuilder>

namespace vellum::client {

namespace {

constexpr QLatin1StringView StatusSuffix("_STS");

QString StatusKey(const QString& key)
{
    return key % StatusSuffix;
}

} // namespace

bool IsStatusKey(const QString& key)
{
    return key.endsWith(StatusSuffix);
}

SchemaNodes::SchemaNodes(TreeView& tvSchema, const TreeSettings& settings)
    : m_tvSchema(tvSchema)
    , m_settings(settings)
    , m_images(tvSchema.Images())
{
    // The constructor of m_images has filled the image list by now, so the root's picture is
    // there.
    AddRootNode();
}

void SchemaNodes::AddRootNode()
{
    // A new root shows the bad picture until RootStatus::Update finds the connection working.
    m_tvSchema.Add(nullptr, RootKey, m_settings.rootTitle, image_key::RootBad, image_key::RootBad)->SetExpanded(true);
}

TreeNode* SchemaNodes::AddTreeNode(const QString& parentKey, const QString& key, const QString& text,
                                   const Variant& image, bool isGroup)
{
    const auto [normal, selected] = m_images.ResolveImageKey(image);
    auto* node = m_tvSchema.Find(key);
    if (node) {
        node->SetText(text);
        node->SetImages(normal, selected);
    } else if (auto* parent = m_tvSchema.Find(parentKey)) {
        node = m_tvSchema.Add(parent, key, text, normal, isGroup ? selected : normal);
    }
    // The node added or updated last becomes the current one; a null node, when the parent is not
    // there, leaves none.
    SetCurrentNode(node);
    return node;
}

void SchemaNodes::SetNodeText(const QString& key, const QString& text)
{
    if (auto* node = m_tvSchema.Find(key))
        node->SetText(text);
}

void SchemaNodes::SetRootText(const QString& serverName)
{
    // The title "Archive" with server "S1" gives "Archive (S1)"; without a name the title stands
    // alone.
    SetNodeText(RootKey, m_settings.rootTitle + (serverName.isEmpty() ? QString() : " (" + serverName + ")"));
}

TreeNode* SchemaNodes::GetStatusNode(const QString& key) const
{
    return m_tvSchema.Find(StatusKey(key));
}

void SchemaNodes::SetStatusNode(const QString& key, const QString& text, const QString& image)
{
    const QString statusKey = StatusKey(key);
    if (auto* status = m_tvSchema.Find(statusKey)) {
        status->SetText(text);
        status->SetImages(image, image);
    } else if (auto* parent = m_tvSchema.Find(key)) {
        m_tvSchema.Add(parent, statusKey, text, image, image);
    }
}

void SchemaNodes::RemoveStatusNode(const QString& key)
{
    m_tvSchema.Remove(StatusKey(key));
}

void SchemaNodes::MarkNotLoaded(const QString& key)
{
    static const QString image = image_key::NodeLoad;
    SetStatusNode(key, QStringLiteral("Loading ..."), image);
}

void SchemaNodes::ResetTree()
{
    const UpdateLock lock(m_tvSchema);
    SetCurrentNode(nullptr);
    // The nodes go before the server icons, so that none is left with a key whose picture is gone.
    // The root comes last, since Clear empties the tree.
    m_tvSchema.Clear();
    m_images.RemoveServerIcons();
    AddRootNode();
}

} // namespace vellum::client
