#include "archive/client/session.h"

#include "archive/client/connection.h"
#include "archive/protocol/failure.h"

namespace vellum {

ArchiveSession::ArchiveSession(const QString& url, std::chrono::milliseconds timeOut, protocol::Credentials credentials)
    : m_channel(url, timeOut)
    , m_credentials(std::move(credentials))
{
}

std::shared_ptr<ArchiveSession> ArchiveSession::Require(const std::weak_ptr<ArchiveSession>& session)
{
    auto held = session.lock();
    if (!held || !held->m_connection)
        throw protocol::Failure(ArchiveError::NotConnected, "There is no connection to an archive.");
    return held;
}

void ArchiveSession::ReportWarning(const Error& error) const
{
    if (m_connection && protocol::IsWarning(error))
        emit m_connection->Error(error.Number(), error.Description(), error.Source());
}

bool ArchiveSession::LoadLevel(int itemId)
{
    const auto levels = Send(protocol::ReadLevels{{itemId}});
    if (levels.empty() || levels.front().IsGone())
        return false;
    Apply(levels);
    return true;
}

void ArchiveSession::RequireLevel(int itemId)
{
    if (!LoadLevel(itemId))
        throw protocol::Failure(ArchiveError::NotFound, "The item has been deleted, or you may no longer see it.");
}

void ArchiveSession::Apply(const std::vector<protocol::Level>& levels, TreeChanges changes)
{
    m_items.Apply(levels, weak_from_this(), changes);
    Announce(changes);
}

void ArchiveSession::Announce(const TreeChanges& changes) const
{
    const auto raise = [this](auto event, auto... ids) {
        if (m_connection)
            (m_connection->*event)(ids...);
    };
    for (const auto& [attributeId, itemId] : changes.deletedAttributes)
        raise(&QRXConnection::AttributeDeleted, attributeId, itemId);
    for (const int itemId : changes.deletedItems)
        raise(&QRXConnection::ItemDeleted, itemId);
    for (const auto& [attributeId, itemId] : changes.updatedAttributes)
        raise(&QRXConnection::AttributeUpdated, attributeId, itemId);
    for (const int itemId : changes.updatedItems)
        raise(&QRXConnection::ItemUpdated, itemId);
    for (const int itemId : changes.addedItems)
        raise(&QRXConnection::ItemAdded, itemId);
}

} // namespace vellum
