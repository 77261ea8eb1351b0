// Answers the HTTP requests of one archive: checks the login, runs the call in a transaction, encodes the outcome.
#pragma once

#include "archive/protocol/wire.h"
#include "archive/server/accounts.h"
#include "platform/http/message.h"

namespace vellum::archive {

class Service
{
public:
    // Raises when the file is missing or is no archive.
    explicit Service(QString path, secrets::HashCost hashCost = secrets::HashCost::Normal);

    // For any number of threads at once.
    http::Response Handle(const http::Request& request);

private:
    http::Response Route(Database& database, const http::Request& request);
    QByteArray Call(Database& database, const QByteArray& path, protocol::Reader& body, const QString& from);
    std::unique_ptr<Database> Borrow();
    void GiveBack(std::unique_ptr<Database> database);

    const QString m_path;
    const secrets::HashCost m_hashCost;
    Authenticator m_authenticator;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_idle;
};

} // namespace vellum::archive
