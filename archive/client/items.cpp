#include "archive/client/connection.h"
#include "archive/client/session.h"

namespace vellum {

QRXItemPtr QRXItems::Item(int itemId)
{
    const auto session = ArchiveSession::Require(m_session);
    if (itemId > 0 && !session->Items().Find(itemId))
        session->LoadLevel(itemId);
    return session->Items().Find(itemId);
}

QRXItemPtr QRXItems::FindItem(int itemId)
{
    return OrNothing([&] { return Item(itemId); });
}

QRXItemPtr QRXItems::RootItem()
{
    const auto session = ArchiveSession::Require(m_session);
    if (!session->Items().HasLevel(protocol::TopLevelID))
        session->RequireLevel(protocol::TopLevelID);
    return session->Items().FirstChild(protocol::TopLevelID);
}

QRXItemPtr QRXItems::Add(const QString& name, const QRXItemPtr& parent, const QString& description)
{
    return Create(name, parent, description, false);
}

QRXItemPtr QRXItems::AddGroup(const QString& name, const QRXItemPtr& parent, const QString& description)
{
    return Create(name, parent, description, true);
}

QRXItemPtr QRXItems::Create(const QString& name, const QRXItemPtr& parent, const QString& description, bool isGroup)
{
    const protocol::AccountRecord creator{ArchiveSession::Require(m_session)->Connection()->UserName()};
    const protocol::ElementRecord element{
        .rights = AllRights, .name = name, .description = description, .permissions = {{creator, AllRights}}};
    return std::make_shared<QRXItem>(
        m_session, protocol::ItemRecord{element, parent ? parent->ID() : protocol::TopLevelID, isGroup});
}

bool QRXItems::Delete(int itemId)
{
    const auto session = ArchiveSession::Require(m_session);
    const auto deleted = session->Send(protocol::DeleteItem{itemId});
    TreeChanges changes;
    session->Items().Remove(deleted, changes);
    // The archive's list also has those that were never loaded.
    changes.deletedItems = QList<int>(deleted.begin(), deleted.end());
    session->Announce(changes);
    return true;
}

} // namespace vellum
