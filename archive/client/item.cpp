#include "archive/client/item.h"

#include "archive/client/session.h"
#include "archive/protocol/failure.h"

#include <QSet>

namespace vellum {

QRXItem::QRXItem(const std::weak_ptr<ArchiveSession>& session, const protocol::ItemRecord& record)
    : QRXElement(session)
    , m_isGroup(record.isGroup)
    , m_readOnly(record.readOnly)
    , m_storedParentId(record.parentId)
    , m_parentId(record.parentId)
    , m_attributesLoaded(record.element.id == NoID)
    , m_attributes(*this)
{
    m_isNew = record.element.id == NoID;
    AdoptElement(record.element);
}

bool QRXItem::IsGroup() const
{
    return m_isGroup;
}

bool QRXItem::ReadOnly() const
{
    return m_readOnly;
}

QRXItemPtr QRXItem::FirstChild()
{
    if (m_isNew || !m_isGroup)
        return nullptr;
    const int itemId = ID();
    const auto session = ArchiveSession::Require(m_session);
    if (!session->Items().HasLevel(itemId))
        session->RequireLevel(itemId);
    return session->Items().FirstChild(itemId);
}

QRXItemPtr QRXItem::NextSibling()
{
    if (m_isNew)
        return nullptr;
    const int itemId = ID();
    const auto session = ArchiveSession::Require(m_session);
    if (!session->Items().HasLevel(m_storedParentId))
        session->RequireLevel(m_storedParentId);
    return session->Items().NextSibling(itemId);
}

QRXItemPtr QRXItem::Parent()
{
    const int parentId = m_parentId;
    if (parentId == protocol::TopLevelID || parentId == NoID)
        return nullptr;
    const auto session = ArchiveSession::Require(m_session);
    if (!session->Items().Find(parentId))
        session->RequireLevel(parentId);
    return session->Items().Find(parentId);
}

QRXAttributes& QRXItem::Attributes()
{
    if (!m_attributesLoaded)
        ArchiveSession::Require(m_session)->RequireLevel(ID());
    return m_attributes;
}

void QRXItem::SetParent(const QRXItemPtr& parent)
{
    m_parentId = parent ? parent->ID() : protocol::TopLevelID;
}

// From the loaded groups as far as they go, since one of them may have been renamed after this item was read.
QString QRXItem::LocationPath() const
{
    const auto session = m_session.lock();
    QStringList names;
    QSet<const QRXItem*> visited{this};
    const QRXItem* outermost = this;
    while (const auto* parent = session ? session->Items().Find(outermost->m_storedParentId).get() : nullptr) {
        if (visited.contains(parent))
            break;
        visited.insert(parent);
        names.prepend(parent->Stored().name);
        outermost = parent;
    }
    if (!outermost->Stored().location.isEmpty())
        names.prepend(outermost->Stored().location);
    return names.join('/');
}

QString QRXItem::Path() const
{
    const auto location = LocationPath();
    return location.isEmpty() ? Stored().name : location + '/' + Stored().name;
}

bool QRXItem::Edited() const
{
    return QRXElement::Edited() || m_parentId != m_storedParentId || m_attributes.Edited();
}

void QRXItem::Refresh()
{
    DiscardElementEdits();
    m_parentId = m_storedParentId;
    m_attributes.DiscardEdits();
    if (!m_isNew)
        ArchiveSession::Require(m_session)->RequireLevel(ID());
}

bool QRXItem::Save(bool keepPermissions)
{
    const auto self = shared_from_this();
    const auto session = ArchiveSession::Require(m_session);
    // The attributes travel as a whole list, which would undo what others have saved since it was read.
    if (!m_isNew && m_attributes.Edited())
        session->RequireLevel(ID());

    protocol::SaveItem call{.itemId = ID(),
                            .isGroup = m_isGroup,
                            .name = m_isNew ? Name() : EditedName(),
                            .description = m_isNew ? Description() : EditedDescription()};
    if (m_isNew || m_parentId != m_storedParentId)
        call.parentId = m_parentId;
    if (m_attributes.Edited())
        call.attributes = m_attributes.Drafts();
    if (!keepPermissions)
        call.permissions = m_permissions.Edits();

    const auto outcome = session->Send(call);
    if (outcome.nameTaken)
        return false;
    if (outcome.itemId <= 0)
        throw protocol::Failure(ArchiveError::BadAnswer, "The archive did not say where it saved the item.");

    if (call.attributes)
        m_attributes.MarkParametersStored();
    if (call.permissions)
        m_permissions.DiscardEdits();
    TreeChanges changes;
    if (std::exchange(m_isNew, false)) {
        session->Items().Insert(outcome.itemId, self);
        changes.addedItems << outcome.itemId;
    } else {
        changes.NoteUpdated(ID());
    }
    session->Apply(outcome.levels, changes);
    return true;
}

void QRXItem::Adopt(const protocol::ItemRecord& record, TreeChanges& changes)
{
    if (AdoptElement(record.element) || record.readOnly != m_readOnly)
        changes.NoteUpdated(ID());
    if (m_parentId == m_storedParentId)
        m_parentId = record.parentId;
    m_storedParentId = record.parentId;
    m_isGroup = record.isGroup;
    m_readOnly = record.readOnly;
}

void QRXItem::AdoptAttributes(const std::vector<protocol::AttributeRecord>& records, TreeChanges& changes)
{
    const bool changed = m_attributes.Adopt(records, changes);
    if (std::exchange(m_attributesLoaded, true) && changed && !m_isGroup)
        changes.NoteUpdated(ID());
}

} // namespace vellum
