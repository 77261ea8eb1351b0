#include "archive/server/service.h"

#include "archive/protocol/failure.h"
#include "archive/server/pages.h"
#include "archive/server/process_data.h"
#include "archive/server/setup.h"
#include "archive/server/tree_editor.h"
#include "platform/core/event_log.h"
#include "platform/http/ask_again.h"
#include "platform/http/client_address.h"

namespace vellum::archive {

namespace {

// Reading first as if there were room, then with what was counted, and then with what a merge adds.
constexpr int MostDataAttempts = 4;

// What a request for data keeps between the times that it is asked while it waits for room.
struct DataWait
{
    int attempts = 0;
    std::optional<qint64> counted;
    std::optional<qint64> awaited; // the cells that it waits for
};

struct Context
{
    StorePool::Lease& store;
    CellBudget::Reservation& cells;
    DataWait& data;
    Caller caller;
    const std::function<bool()>& callerGone;
    Authenticator& authenticator;
    const QString& from;
    std::optional<Deadline> turnDeadline;
    HashTurn& hashTurn;
    secrets::HashCost hashCost;

    Database& Store() const { return *store; }

    template <typename Work>
    auto Within(Transaction::Mode mode, Work work) const
    {
        Transaction transaction(Store(), mode);
        auto result = work();
        transaction.Commit();
        return result;
    }
    auto Reading(auto work) const { return Within(Transaction::Mode::Read, work); }
    auto Writing(auto work) const { return Within(Transaction::Mode::Write, work); }
    TreeView View() const { return {Store(), caller}; }
    TreeEditor Editor() const { return {Store(), caller}; }
};

auto Answer(const Context& context, const protocol::LogIn&)
{
    return ReadUser(context.Store(), context.caller, QString::number(context.caller.id));
}

auto Answer(const Context& context, const protocol::ReadUser& call)
{
    return ReadUser(context.Store(), context.caller, call.key);
}

// Outside a transaction, since hashing would hold up every other writer.
auto Answer(const Context& context, const protocol::ChangePassword& call)
{
    return context.authenticator.ChangePassword(context.store, context.caller, call, context.from, context.turnDeadline,
                                                context.hashTurn, context.hashCost);
}

auto Answer(const Context& context, const protocol::ReadCatalogue&)
{
    return context.Reading([&] { return context.View().ReadCatalogue(); });
}

auto Answer(const Context& context, const protocol::ReadLevels& call)
{
    return context.Reading([&] { return context.View().ReadLevels(call.itemIds); });
}

// A request whose size is not known takes room as it reads, for as long as nobody waits for it. When it finds none, it
// gives back what it took, counts what it needs and waits its turn without holding a connection to the store. It is
// asked again for its turn before it takes one again (see Service::Serve), and goes on with the attempts it has made.
// Once it needs more than a step, it reads on only on one of the connections for long reads.
auto Answer(const Context& context, const protocol::ReadData& call)
{
    auto& data = context.data;
    for (;;) {
        try {
            ++data.attempts;
            context.cells.StopPastAStep(!context.store.ForData());
            return context.Reading(
                [&] { return ReadData(context.Store(), context.caller, call, context.cells, context.callerGone); });
        } catch (const NoRoom& noRoom) {
            // A small call that finds no room waits for it as any other does.
            if (!context.store.ForData() && context.cells.IsPastAStep(noRoom.Wanted())) {
                --data.attempts;
                context.store.MoveToData();
                continue;
            }
            if (data.attempts >= MostDataAttempts)
                throw BusyWithData();
            if (context.callerGone())
                throw CallerGone();
            if (!data.counted)
                data.counted = context.Reading([&] { return CountData(context.Store(), context.caller, call); });
            const auto needed = std::max(*data.counted, noRoom.Wanted());
            if (!context.cells.TryTake(needed)) {
                context.store.Return();
                data.awaited = needed;
                context.cells.WaitFor(needed);
                data.awaited.reset();
                context.store.Renew();
            }
        }
    }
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
        WriteValue(context.Store(), context.caller, call);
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
        {ArchiveError::LoginRefused, http::Status::Forbidden},
        {ArchiveError::AccessDenied, http::Status::Forbidden},
        {ArchiveError::UnknownProject, http::Status::NotFound},
        {ArchiveError::NotFound, http::Status::NotFound},
        {ArchiveError::BadRequest, http::Status::BadRequest},
        {ArchiveError::Busy, http::Status::ServiceUnavailable},
        {ArchiveError::ChecksCrowded, http::Status::ServiceUnavailable},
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

// How long a caller that says so will wait for its turn: for a connection to the store, for room, or to check a
// password. It would rather hear "busy" by then, so that it does not take a crowded archive for a stuck one.
std::optional<std::chrono::milliseconds> TurnWaitOf(const http::Request& request)
{
    bool isNumber = false;
    const auto wait = http::FindHeader(request.headers, protocol::TurnWaitHeader).toLongLong(&isNumber);
    if (!isNumber || wait < 0)
        return std::nullopt;
    return std::chrono::milliseconds(wait);
}

std::optional<Deadline> TurnDeadline(const http::Request& request, Deadline came, std::chrono::milliseconds longest)
{
    const auto wait = TurnWaitOf(request);
    return wait ? std::optional(came + std::min(*wait, longest)) : std::nullopt;
}

} // namespace

// All that a request keeps between the times that it is asked: its deadlines, counted from when it came, and its places
// in the lines that it waits in.
struct Service::Pending
{
    Pending(Service& service, const http::Request& request, std::chrono::steady_clock::time_point came)
        : turnDeadline(TurnDeadline(request, came, service.m_wait))
        , cells(service.m_cells, turnDeadline.value_or(came + service.m_wait))
        , store(service.m_store, turnDeadline.value_or(came + service.m_wait))
    {
    }

    const std::optional<Deadline> turnDeadline;
    CellBudget::Reservation cells;
    StorePool::Place store;
    PasswordCheck check;
    HashTurn hashTurn;
    DataWait data;
    bool asked = false;
};

Service::Service(const QString& path, secrets::HashCost hashCost, const Capacity& capacity)
    : m_hashCost(hashCost)
    , m_wait(capacity.wait)
    , m_authenticator(hashCost)
    , m_store(path, capacity.storeConnections)
    , m_cells(capacity.cells)
{
}

Service::~Service() = default;

http::Response Service::Handle(const http::Request& request)
{
    if (!request.arrived) {
        Pending pending(*this, request, std::chrono::steady_clock::now());
        return http::WaitingHere([&] { return Serve(request, pending); });
    }
    const Ticket ticket{*request.arrived, reinterpret_cast<std::uintptr_t>(&request)};
    Pending* pending = nullptr;
    {
        const std::lock_guard lock(m_pendingMutex);
        auto& kept = m_pending[ticket];
        if (!kept)
            kept = std::make_unique<Pending>(*this, request, *request.arrived);
        pending = kept.get();
    }
    const auto forget = [&] {
        std::unique_ptr<Pending> ended; // let go of after the lock, since it leaves the lines it is in
        const std::lock_guard lock(m_pendingMutex);
        ended = std::move(m_pending.extract(ticket).mapped());
    };
    try {
        auto response = Serve(request, *pending);
        forget();
        return response;
    } catch (const http::AskAgainLater&) {
        throw;
    } catch (...) {
        forget();
        throw;
    }
}

// Once or, while it waits for its turn, again and again. Whatever it waited for is asked for first, before it takes a
// store connection, so that it holds none while it waits.
http::Response Service::Serve(const http::Request& request, Pending& pending)
{
    try {
        if (std::exchange(pending.asked, true) && request.senderGone())
            throw CallerGone();
        std::optional<secrets::HashTurnLimit> hashTurns;
        if (pending.turnDeadline) {
            hashTurns.emplace(
                QDeadlineTimer(*pending.turnDeadline),
                protocol::Failure(ArchiveError::Busy, "The archive is checking other passwords. Try again."));
        }
        m_authenticator.GoOn(pending.check, pending.turnDeadline);
        if (pending.data.awaited) {
            pending.cells.WaitFor(*pending.data.awaited);
            pending.data.awaited.reset();
        }
        StorePool::Lease store(pending.store);
        auto response = Route(store, pending, request);
        // The answer is memory too, until the listener has sent it.
        response.hold = m_cells.KeepUntilSent(pending.cells, response.body);
        return response;
    } catch (const Error& error) {
        return Refuse(error);
    }
}

http::Response Service::Route(StorePool::Lease& store, Pending& pending, const http::Request& request)
{
    const auto path = request.Path();
    if (path.startsWith(PagePrefix) && (request.method == "GET" || request.method == "HEAD"))
        return ServePage(*store, request);
    if (!path.startsWith(protocol::CallPrefix))
        return http::PlainText(http::Status::NotFound, "This is a Vellum archive. It has no such page.");
    if (request.method != "POST")
        return http::PlainText(http::Status::MethodNotAllowed, "A call is a POST.");
    protocol::Reader body(request.body);
    // One computer usually holds a whole IPv6 /64, and must not count as billions of callers.
    const auto from = QString::fromLatin1(http::AddressKey(CallingAddress(*store, request).toLatin1()));
    pending.cells.ComesFrom(from);
    return Encoded(http::Status::Ok,
                   Call(store, pending, path.mid(qstrlen(protocol::CallPrefix)), body, from, request.senderGone));
}

QByteArray Service::Call(StorePool::Lease& store, Pending& pending, const QByteArray& path, protocol::Reader& body,
                         const QString& from, const std::function<bool()>& callerGone)
{
    static const auto calls =
        CallTable<protocol::LogIn, protocol::ReadUser, protocol::ChangePassword, protocol::ReadCatalogue,
                  protocol::ReadLevels, protocol::ReadData, protocol::SaveItem, protocol::SaveAttribute,
                  protocol::DeleteItem, protocol::WriteValue>();
    const auto credentials = body.Read<protocol::Credentials>();
    if (path == protocol::FindProject::Path)
        return protocol::Encode(RequireProject(*store, credentials.project));
    const auto run = calls.value(path);
    if (!run)
        throw protocol::Failure(ArchiveError::BadRequest, "The archive does not know this call.");
    const auto caller = m_authenticator.Authenticate(store, credentials, from, pending.turnDeadline, pending.check);
    return run({store, pending.cells, pending.data, caller, callerGone, m_authenticator, from, pending.turnDeadline,
                pending.hashTurn, m_hashCost},
               body);
}

} // namespace vellum::archive
