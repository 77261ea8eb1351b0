// Answers the HTTP requests of one archive: checks the login, runs the call in a transaction, encodes the outcome.
#pragma once

#include "archive/protocol/wire.h"
#include "archive/server/accounts.h"
#include "archive/server/capacity.h"
#include "platform/http/message.h"

#include <map>
#include <memory>
#include <mutex>

namespace vellum::archive {

class Service
{
public:
    // Raises when the file is missing or is no archive.
    explicit Service(const QString& path, secrets::HashCost hashCost = secrets::HashCost::Normal,
                     const Capacity& capacity = {});

    ~Service();
    Q_DISABLE_COPY_MOVE(Service)

    // For any number of threads at once. A call that waits for its turn, for room for its data, for a store connection
    // or to check a password, holds no thread while it waits: for a request that a listener can ask again, it raises
    // http::AskAgainLater and keeps its place until then; for any other, it waits on the caller's thread.
    http::Response Handle(const http::Request& request);

private:
    struct Pending;
    // Which request it is: the listener asks again with the same one.
    using Ticket = std::pair<std::chrono::steady_clock::time_point, std::uintptr_t>;

    http::Response Serve(const http::Request& request, Pending& pending);
    http::Response Route(StorePool::Lease& store, Pending& pending, const http::Request& request);
    QByteArray Call(StorePool::Lease& store, Pending& pending, const QByteArray& path, protocol::Reader& body,
                    const QString& from, const std::function<bool()>& callerGone);

    const secrets::HashCost m_hashCost;
    const std::chrono::milliseconds m_wait;
    Authenticator m_authenticator;
    StorePool m_store;
    CellBudget m_cells;
    std::mutex m_pendingMutex;
    std::map<Ticket, std::unique_ptr<Pending>> m_pending; // last, since each holds places in the others
};

} // namespace vellum::archive
