// Answers the HTTP requests of one archive: checks the login, runs the call in a transaction, encodes the outcome.
#pragma once

#include "archive/protocol/wire.h"
#include "archive/server/accounts.h"
#include "archive/server/capacity.h"
#include "platform/http/message.h"

namespace vellum::archive {

class Service
{
public:
    // Raises when the file is missing or is no archive.
    explicit Service(const QString& path, secrets::HashCost hashCost = secrets::HashCost::Normal,
                     const Capacity& capacity = {});

    // For any number of threads at once.
    http::Response Handle(const http::Request& request);

private:
    http::Response Route(StorePool::Lease& store, CellBudget::Reservation& cells, const http::Request& request,
                         std::optional<Deadline> turnDeadline);
    QByteArray Call(StorePool::Lease& store, CellBudget::Reservation& cells, const QByteArray& path,
                    protocol::Reader& body, const QString& from, std::optional<Deadline> turnDeadline,
                    const std::function<bool()>& callerGone);

    const secrets::HashCost m_hashCost;
    const std::chrono::milliseconds m_wait;
    Authenticator m_authenticator;
    StorePool m_store;
    CellBudget m_cells;
};

} // namespace vellum::archive
