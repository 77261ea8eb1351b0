// What lies behind a connection from Connect to Disconnect: the way to the archive, the login and the loaded tree.
#pragma once

#include "archive/client/item_cache.h"
#include "archive/protocol/channel.h"

namespace vellum {

// A handler of an event may disconnect or destroy the connection, so every call holds the session while it runs.
class ArchiveSession : public std::enable_shared_from_this<ArchiveSession>
{
public:
    ArchiveSession(const QString& url, std::chrono::milliseconds timeOut, protocol::Credentials credentials);

    // Raises NotConnected when the session has ended.
    static std::shared_ptr<ArchiveSession> Require(const std::weak_ptr<ArchiveSession>& session);

    // Whose events are raised: null while connecting and after the end.
    QRXConnection* Connection() const { return m_connection; }
    void SetConnection(QRXConnection* connection) { m_connection = connection; }

    const QString& Url() const { return m_channel.Url(); }
    ItemCache& Items() { return m_items; }

    template <typename Call>
    typename Call::Answer Send(const Call& call)
    {
        try {
            return m_channel.Send(m_credentials, call);
        } catch (const Error& error) {
            ReportWarning(error);
            throw;
        }
    }

    // Reads the item with what lies directly in it. False, and nothing changes, when it is gone or may not be seen.
    bool LoadLevel(int itemId);
    // The same, but raises NotFound.
    void RequireLevel(int itemId);

    // Takes the levels into the loaded tree, then raises the events for `changes` and all else that changed.
    void Apply(const std::vector<protocol::Level>& levels, TreeChanges changes = {});
    void Announce(const TreeChanges& changes) const;

private:
    void ReportWarning(const Error& error) const;

    protocol::Channel m_channel;
    protocol::Credentials m_credentials;
    QRXConnection* m_connection = nullptr;
    ItemCache m_items;
};

} // namespace vellum
