#include "archive/client/item_cache.h"

#include <algorithm>

namespace vellum {

void TreeChanges::NoteUpdated(int itemId)
{
    if (!updatedItems.contains(itemId) && !addedItems.contains(itemId))
        updatedItems << itemId;
}

QRXItemPtr ItemCache::Find(int itemId) const
{
    // NoID ends every list of siblings, even if an answer gave it to an item.
    return itemId == NoID ? nullptr : m_items.value(itemId);
}

bool ItemCache::HasLevel(int itemId) const
{
    return m_children.contains(itemId);
}

std::vector<int> ItemCache::LoadedLevels() const
{
    return {m_children.keyBegin(), m_children.keyEnd()};
}

QRXItemPtr ItemCache::FirstChild(int itemId) const
{
    return Find(m_children.value(itemId).value(0, NoID));
}

QRXItemPtr ItemCache::NextSibling(int itemId) const
{
    return Find(m_nextSibling.value(itemId, NoID));
}

void ItemCache::Insert(int itemId, const QRXItemPtr& item)
{
    m_items.insert(itemId, item);
}

// Leaves out repeats, so that no answer can make the siblings a ring.
void ItemCache::SetChildren(int itemId, const QList<int>& children)
{
    QList<int> distinct;
    QSet<int> seen;
    for (const int child : children) {
        if (seen.contains(child))
            continue;
        seen.insert(child);
        if (!distinct.isEmpty())
            m_nextSibling.insert(distinct.last(), child);
        m_nextSibling.remove(child);
        distinct << child;
    }
    m_children.insert(itemId, distinct);
}

void ItemCache::Apply(const std::vector<protocol::Level>& levels, const std::weak_ptr<ArchiveSession>& session,
                      TreeChanges& changes)
{
    QSet<int> listed;
    QSet<int> left;
    const auto adopt = [&](const protocol::ItemRecord& record) {
        listed.insert(record.element.id);
        auto& item = m_items[record.element.id];
        if (item && item->m_storedParentId != record.parentId)
            left.insert(item->m_storedParentId);
        if (item)
            item->Adopt(record, changes);
        else
            item = std::make_shared<QRXItem>(session, record);
        return item;
    };

    std::vector<int> missing;
    for (const auto& level : levels) {
        if (level.IsGone()) {
            missing.push_back(level.itemId);
            continue;
        }
        if (level.item)
            adopt(*level.item)->AdoptAttributes(level.attributes, changes);
        QList<int> children;
        for (const auto& child : level.children)
            children << adopt(child)->ID();
        std::ranges::copy(m_children.value(level.itemId), std::back_inserter(missing));
        SetChildren(level.itemId, children);
    }
    // An item that turned up in another level was moved, not deleted.
    std::erase_if(missing, [&](int itemId) { return listed.contains(itemId); });
    Remove(missing, changes);
    DropFormerChildren(left);
}

void ItemCache::Remove(const std::vector<int>& itemIds, TreeChanges& changes)
{
    if (itemIds.empty())
        return;
    QMultiHash<int, int> childrenOf;
    for (auto item = m_items.cbegin(); item != m_items.cend(); ++item)
        childrenOf.insert(item.value()->m_storedParentId, item.key());

    QList<int> removed;
    QSet<int> parents;
    QList<int> pending(itemIds.rbegin(), itemIds.rend());
    while (!pending.isEmpty()) {
        const int itemId = pending.takeFirst();
        if (const auto item = m_items.take(itemId)) {
            removed.prepend(itemId);
            parents.insert(item->m_storedParentId);
            pending << childrenOf.values(itemId);
        }
        m_children.remove(itemId);
        m_nextSibling.remove(itemId);
    }
    changes.deletedItems << removed;
    DropFormerChildren(parents);
}

void ItemCache::DropFormerChildren(const QSet<int>& parents)
{
    for (const int parent : parents) {
        if (!HasLevel(parent))
            continue;
        auto children = m_children.value(parent);
        children.removeIf([&](int child) { return !Find(child) || Find(child)->m_storedParentId != parent; });
        SetChildren(parent, children);
    }
}

} // namespace vellum
