// The part of the archive's tree that a connection has loaded, with one object for each item.
#pragma once

#include "archive/client/item.h"

#include <QHash>
#include <QSet>

namespace vellum {

// What a call changed in the loaded tree. It is announced afterwards, since handlers call back into the tree.
struct TreeChanges
{
    struct AttributeKey
    {
        int attributeId;
        int itemId;
    };

    QList<int> addedItems;
    QList<int> updatedItems;
    QList<int> deletedItems;
    QList<AttributeKey> updatedAttributes;
    QList<AttributeKey> deletedAttributes;

    void NoteUpdated(int itemId);
};

class ItemCache
{
public:
    QRXItemPtr Find(int itemId) const;
    bool HasLevel(int itemId) const;
    std::vector<int> LoadedLevels() const;
    QRXItemPtr FirstChild(int itemId) const;
    QRXItemPtr NextSibling(int itemId) const;

    // Makes `item` the object of an ID that the archive has just given out.
    void Insert(int itemId, const QRXItemPtr& item);
    void Apply(const std::vector<protocol::Level>& levels, const std::weak_ptr<ArchiveSession>& session,
               TreeChanges& changes);
    void Remove(const std::vector<int>& itemIds, TreeChanges& changes);

private:
    void SetChildren(int itemId, const QList<int>& children);
    void DropFormerChildren(const QSet<int>& parents);

    QHash<int, QRXItemPtr> m_items;
    QHash<int, QList<int>> m_children;
    QHash<int, int> m_nextSibling;
};

} // namespace vellum
