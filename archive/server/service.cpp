#include "archive/server/service.h"

#include "archive/protocol/failure.h"
#include "archive/server/pages.h"
#include "archive/server/process_data.h"
#include "archive/server/setup.h"
#include "archive/server/tree_editor.h"
#include "platform/core/event_log.h"
#include "platform/http/client_address.h"

#include <QScopeGuard>

namespace vellum::archive {

namespace {

constexpr size_t MostIdleConnections = 16;

struct Context
{
    Database& database;
    Caller caller;
    secrets::HashCost hashCost;

    template <typename Work>
    auto Within(Transaction::Mode mode, Work work) const
    {
        Transaction transaction(database, mode);
        auto result = work();
        transaction.Commit();
        return result;
    }
    auto Reading(auto work) const { return Within(Transaction::Mode::Read, work); }
    auto Writing(auto work) const { return Within(Transaction::Mode::Write, work); }
    TreeView View() const { return {database, caller}; }
    TreeEditor Editor() const { return {database, caller}; }
};

auto Answer(const Context& context, const protocol::LogIn&)
{
    return ReadUser(context.database, context.caller, QString::number(context.caller.id));
}

auto Answer(const Context& context, const protocol::ReadUser& call)
{
    return ReadUser(context.database, context.caller, call.key);
}

// Outside a transaction, since hashing would hold up every other writer.
auto Answer(const Context& context, const protocol::ChangePassword& call)
{
    return ChangePassword(context.database, context.caller, call, context.hashCost);
}

auto Answer(const Context& context, const protocol::ReadCatalogue&)
{
    return context.Reading([&] { return context.View().ReadCatalogue(); });
}

auto Answer(const Context& context, const protocol::ReadLevels& call)
{
    return context.Reading([&] { return context.View().ReadLevels(call.itemIds); });
}

auto Answer(const Context& context, const protocol::ReadData& call)
{
    return context.Reading([&] { return ReadData(context.database, context.caller, call); });
}

auto Answer(const Context& context, const protocol::SaveItem& call)
{
    return context.Writing([&] { return context.Editor().Save(call); });
}

auto Answer(const Context& context, const protocol::SaveAttribute& call)
{
    return context.Writing([&] { return context.Editor().Save(call); });
}

auto Answer(const Context& context, const protocol::DeleteItem& call)
{
    return context.Writing([&] { return context.Editor().Delete(call.itemId); });
}

auto Answer(const Context& context, const protocol::WriteValue& call)
{
    return context.Writing([&] {
        WriteValue(context.database, context.caller, call);
        return true;
    });
}

template <typename Call>
QByteArray Run(const Context& context, protocol::Reader& body)
{
    const auto call = body.Read<Call>();
    body.ExpectEnd();
    const typename Call::Answer answer = Answer(context, call);
    return protocol::Encode(answer);
}

template <typename... Calls>
auto CallTable()
{
    return QHash<QByteArray, QByteArray (*)(const Context&, protocol::Reader&)>{{Calls::Path, &Run<Calls>}...};
}

http::Response Encoded(http::Status status, const QByteArray& body)
{
    return {status, {{"Content-Type", protocol::ContentType}, {"Cache-Control", "no-store"}}, body};
}

http::Response Refuse(const Error& error)
{
    const std::pair<ArchiveError, http::Status> statuses[] = {
        {ArchiveError::LoginRefused, http::Status::Forbidden},  {ArchiveError::AccessDenied, http::Status::Forbidden},
        {ArchiveError::UnknownProject, http::Status::NotFound}, {ArchiveError::NotFound, http::Status::NotFound},
        {ArchiveError::BadRequest, http::Status::BadRequest},
    };
    for (const auto& [code, status] : statuses) {
        if (error.Is(code))
            return Encoded(status, protocol::Encode(protocol::Refusal{error.Number(), error.Description()}));
    }
    ReportEvent({"vellum-archive", EventType::Error, error.Description()});
    return Encoded(http::Status::InternalServerError,
                   protocol::Encode(protocol::Refusal{qint32(ArchiveError::StoreFailed), error.Description()}));
}

// Where a call comes from. A proxy, such as a page server, that the setting "trusted_proxies" lists may name its own
// caller; anybody else could name any address, and so guess passwords without end.
QString CallingAddress(Database& database, const http::Request& request)
{
    if (http::FindHeader(request.headers, http::ForwardedForHeader).isEmpty())
        return QString::fromLatin1(http::ClientAddress(request, {}));
    auto row = database.Select("SELECT value FROM settings WHERE name = 'trusted_proxies'");
    const auto trusted = row.Next() ? row.Text(0).split(u',', Qt::SkipEmptyParts) : QStringList();
    return QString::fromLatin1(http::ClientAddress(request, trusted));
}

} // namespace

Service::Service(QString path, secrets::HashCost hashCost)
    : m_path(std::move(path))
    , m_hashCost(hashCost)
{
    GiveBack(OpenArchive(m_path));
}

http::Response Service::Handle(const http::Request& request)
{
    try {
        auto database = Borrow();
        const auto giveBack = qScopeGuard([&] { GiveBack(std::move(database)); });
        return Route(*database, request);
    } catch (const Error& error) {
        return Refuse(error);
    }
}

http::Response Service::Route(Database& database, const http::Request& request)
{
    const auto path = request.Path();
    if (path.startsWith(PagePrefix) && (request.method == "GET" || request.method == "HEAD"))
        return ServePage(database, request);
    if (!path.startsWith(protocol::CallPrefix))
        return http::PlainText(http::Status::NotFound, "This is a Vellum archive. It has no such page.");
    if (request.method != "POST")
        return http::PlainText(http::Status::MethodNotAllowed, "A call is a POST.");
    protocol::Reader body(request.body);
    const auto from = CallingAddress(database, request);
    return Encoded(http::Status::Ok, Call(database, path.mid(qstrlen(protocol::CallPrefix)), body, from));
}

QByteArray Service::Call(Database& database, const QByteArray& path, protocol::Reader& body, const QString& from)
{
    static const auto calls =
        CallTable<protocol::LogIn, protocol::ReadUser, protocol::ChangePassword, protocol::ReadCatalogue,
                  protocol::ReadLevels, protocol::ReadData, protocol::SaveItem, protocol::SaveAttribute,
                  protocol::DeleteItem, protocol::WriteValue>();
    const auto credentials = body.Read<protocol::Credentials>();
    if (path == protocol::FindProject::Path)
        return protocol::Encode(RequireProject(database, credentials.project));
    const auto run = calls.value(path);
    if (!run)
        throw protocol::Failure(ArchiveError::BadRequest, "The archive does not know this call.");
    return run({database, m_authenticator.Authenticate(database, credentials, from), m_hashCost}, body);
}

std::unique_ptr<Database> Service::Borrow()
{
    std::unique_lock lock(m_mutex);
    if (m_idle.empty()) {
        lock.unlock();
        return std::make_unique<Database>(m_path);
    }
    auto database = std::move(m_idle.back());
    m_idle.pop_back();
    return database;
}

void Service::GiveBack(std::unique_ptr<Database> database)
{
    const std::lock_guard lock(m_mutex);
    if (m_idle.size() < MostIdleConnections)
        m_idle.push_back(std::move(database));
}

} // namespace vellum::archive
