// An item is a node of the archive's tree: a group, a favourite, or a read-only holder of the server's attributes.
#pragma once

#include "archive/client/attribute.h"

namespace vellum {

// A connection has one object for each item, so all its users see the same unsaved edits.
class QRXItem : public QRXElement, public std::enable_shared_from_this<QRXItem>
{
public:
    QRXItem(const std::weak_ptr<ArchiveSession>& session, const protocol::ItemRecord& record);

    bool IsGroup() const;
    bool ReadOnly() const;

    // These four load what they need on first use, a level at a time, and raise when that fails.
    QRXItemPtr FirstChild();
    QRXItemPtr NextSibling();
    QRXItemPtr Parent(); // null at the top level
    QRXAttributes& Attributes();

    void SetParent(const QRXItemPtr& parent);

    QString LocationPath() const override;
    bool Edited() const override; // its attributes count too
    void Refresh() override;
    // Stores the item with its attributes in one transaction; its permission list too, when that was edited and
    // `keepPermissions` is false. False when the name is taken in the group. Raises when a right is missing or the
    // archive cannot be reached. The edits stay unless they were stored.
    bool Save(bool keepPermissions = false);

private:
    friend class ItemCache;
    friend class QRXAttribute;
    friend class QRXAttributes;

    void Adopt(const protocol::ItemRecord& record, TreeChanges& changes);
    void AdoptAttributes(const std::vector<protocol::AttributeRecord>& records, TreeChanges& changes);
    QString Path() const;

    bool m_isGroup;
    bool m_readOnly;
    int m_storedParentId;
    int m_parentId;
    bool m_attributesLoaded;
    QRXAttributes m_attributes;
};

class QRXItems
{
public:
    // Both give null for an item that does not exist or may not be seen, and ask the archive about one that is not
    // loaded. When it cannot be reached Item raises and FindItem gives null.
    QRXItemPtr Item(int itemId);
    QRXItemPtr FindItem(int itemId);

    // The first top-level item; the others follow by NextSibling. Raises when the level cannot be loaded.
    QRXItemPtr RootItem();

    // A new favourite or group, which exists only on this object until it is saved.
    QRXItemPtr Add(const QString& name, const QRXItemPtr& parent, const QString& description = {});
    QRXItemPtr AddGroup(const QString& name, const QRXItemPtr& parent, const QString& description = {});

    // Deletes the item and all under it. Raises when a right is missing or the archive cannot be reached.
    bool Delete(int itemId);

private:
    friend class QRXConnection;

    QRXItemPtr Create(const QString& name, const QRXItemPtr& parent, const QString& description, bool isGroup);

    std::weak_ptr<ArchiveSession> m_session;
};

} // namespace vellum
