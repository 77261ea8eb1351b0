#include "archive/portal/portal.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellum {

using namespace protocol;

namespace {

using namespace std::chrono_literals;

template <typename Call>
typename Call::Answer Send(PortalCalls& calls, const QString& url, const Credentials& credentials, const Call& call)
{
    typename Call::Answer answer{};
    calls.Run(url, [&](Channel& channel) { answer = channel.Send(credentials, call); });
    return answer;
}

} // namespace

// A page server keeps one for each visitor, so it holds no socket between calls.
struct PortalLogin
{
    QString url;
    Credentials credentials;
    PortalCallsPtr calls;
    int userId = 0;

    template <typename Call>
    typename Call::Answer Send(const Call& call) const
    {
        return vellum::Send(*calls, url, credentials, call);
    }
};

namespace {

std::shared_ptr<PortalLogin> TryLogIn(const PortalCallsPtr& calls, const QString& url, const Credentials& credentials,
                                      QString* refusal = nullptr)
{
    auto login = std::make_shared<PortalLogin>(PortalLogin{url, credentials, calls});
    try {
        login->userId = login->Send(LogIn()).id;
        return login;
    } catch (const Error& error) {
        if (!error.Is(ArchiveError::LoginRefused) && !error.Is(ArchiveError::UnknownProject))
            throw;
        if (refusal)
            *refusal = error.Description();
        return nullptr;
    }
}

// Rows with the same attribute and alias are one query, each giving one of its parameters.
std::vector<DataQuery> ToQueries(const Recordset& request)
{
    const auto field = [&](const char* name) -> const Field& {
        if (request.IndexOf(name) < 0)
            throw Failure(ArchiveError::BadRequest, QString("The request has no field '%1'.").arg(name));
        return request.FieldAt(request.IndexOf(name));
    };
    std::vector<DataQuery> queries;
    for (int row = 0; row < request.RecordCount(); ++row) {
        const int attributeId = field("AttribID").Value(row).ToLong();
        const auto alias = field("Alias").TextAt(row);
        auto query = std::ranges::find_if(
            queries, [&](const auto& other) { return other.attributeId == attributeId && other.alias == alias; });
        if (query == queries.end())
            query = queries.insert(query, {attributeId, alias});
        if (const auto name = field("ParamName").TextAt(row); !name.isEmpty())
            query->parameters.push_back({name, field("ParamValue").Value(row)});
    }
    return queries;
}

// The calls of the whole page server that are at the archive at once, so that a crowd of visitors cannot flood it. A
// call that waits its turn here does not wait for a stuck archive as long as others are answered: it gives up only
// when none has been answered for as long as its own time-out. Each that waits holds a thread of the page server, so
// only so many may wait, and the threads that are left serve the pages that need no archive. For any thread.
class CallTurns
{
public:
    static constexpr int MostAtOnce = 16;
    static constexpr int MostWaiting = 32;

    enum class Outcome { Taken, TimedOut, Crowded };

    Outcome Take(std::chrono::milliseconds timeOut)
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(m_mutex);
        if (m_taken == MostAtOnce && m_waiting == MostWaiting)
            return Outcome::Crowded;
        const auto since = Clock::now();
        ++m_waiting;
        while (m_taken == MostAtOnce) {
            const auto lastSign = std::max(since, m_lastAnswer);
            if (Clock::now() - lastSign >= timeOut) {
                --m_waiting;
                return Outcome::TimedOut;
            }
            m_turn.wait_until(lock, lastSign + timeOut);
        }
        --m_waiting;
        ++m_taken;
        return Outcome::Taken;
    }

    int Waiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

    void GiveBack(bool answered)
    {
        {
            const std::lock_guard lock(m_mutex);
            --m_taken;
            if (answered)
                m_lastAnswer = std::chrono::steady_clock::now();
        }
        m_turn.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    int m_taken = 0;
    int m_waiting = 0;
    std::chrono::steady_clock::time_point m_lastAnswer;
};

CallTurns& Turns()
{
    static CallTurns turns;
    return turns;
}

struct HeldTurn
{
    bool answered = false;

    HeldTurn() = default;
    ~HeldTurn() { Turns().GiveBack(answered); }
    Q_DISABLE_COPY_MOVE(HeldTurn)
};

} // namespace

bool IsPossibleUserName(const QString& name)
{
    return IsPossibleAccountName(name);
}

bool IsCrowdedOut(const Error& error)
{
    return error.Is(ArchiveError::ChecksCrowded);
}

bool IsBusy(const Error& error)
{
    return IsCrowdedOut(error) || error.Is(ArchiveError::Busy);
}

bool IsThrottled(const QString& refusal)
{
    return refusal.startsWith(ThrottledLogin);
}

PortalVisitor::PortalVisitor(const QString& address)
    : m_previous(std::exchange(CallsOnBehalfOf(), address.toLatin1()))
{
}

PortalVisitor::~PortalVisitor()
{
    CallsOnBehalfOf() = m_previous;
}

PortalCalls::PortalCalls(std::chrono::milliseconds timeOut, std::chrono::milliseconds patience)
    : m_timeOut(timeOut)
    , m_patience(patience)
    , m_patienceLeft(patience)
{
}

int PortalCalls::WaitingForATurn()
{
    return Turns().Waiting();
}

void PortalCalls::BeginRequest()
{
    m_timedOut = false;
    m_patienceLeft.setRemainingTime(m_patience);
}

void PortalCalls::Run(const QString& url, const std::function<void(Channel&)>& call)
{
    if (m_timedOut) {
        throw Failure(
            ArchiveError::TimedOut,
            QString("The archive at %1 is not asked, since it did not answer an earlier call in time.").arg(url));
    }
    // A caller that will try again has the archive say that it is busy well within the time-out, rather than keep the
    // call waiting for its turn: for a connection to the store, for room, or to check a password.
    const auto turnWait = std::min<std::chrono::milliseconds>(1s, m_timeOut / 4);
    Channel channel(url, m_timeOut, m_patience > 0ms ? std::optional(turnWait) : std::nullopt);
    for (;;) {
        const auto turn = Turns().Take(m_timeOut);
        if (turn != CallTurns::Outcome::Taken) {
            m_timedOut = true;
            throw Failure(
                ArchiveError::TimedOut,
                turn == CallTurns::Outcome::Crowded
                    ? QString("The archive at %1 is not asked, since as many calls as may wait for it do.").arg(url)
                    : QString("The archive at %1 did not answer the calls before this one in time.").arg(url));
        }
        std::optional<Error> error;
        {
            HeldTurn turn;
            error = Attempt([&] { call(channel); });
            // A refusal is a sign of life too.
            turn.answered = !error || !IsWarning(*error);
        }
        if (!error)
            return;
        m_timedOut = error->Is(ArchiveError::TimedOut);
        if (!error->Is(ArchiveError::Busy) || m_patienceLeft.hasExpired())
            throw *error;
        // The archive has waited for a turn already, as a rule; this is for one that says so at once.
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(50ms, turnWait));
    }
}

QRXUser::QRXUser(std::shared_ptr<PortalLogin> login, int id, QStringList groups)
    : m_login(std::move(login))
    , m_id(id)
    , m_groups(std::move(groups))
{
}

bool QRXUser::ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    const bool changed = m_login->Send(protocol::ChangePassword{m_id, oldPassword, newPassword});
    if (changed && m_id == m_login->userId)
        m_login->credentials.password = newPassword;
    return changed;
}

QStringList QRXUser::Groups()
{
    return m_groups;
}

QRXUsers::QRXUsers(std::shared_ptr<PortalLogin> login)
    : m_login(std::move(login))
{
}

QRXUser QRXUsers::Item(const QString& key, int /*reserved*/)
{
    const auto user = m_login->Send(ReadUser{key});
    return {m_login, user.id, {user.groups.begin(), user.groups.end()}};
}

QRXData::QRXData(PortalCallsPtr calls)
    : m_calls(std::move(calls))
{
}

LoginStatus QRXData::Login(const QString& server, const QString& database, int /*reserved*/, const QString& userName,
                           const QString& password)
{
    m_refusal.clear();
    auto login = TryLogIn(m_calls, ArchiveUrl(server), {database, userName, password}, &m_refusal);
    if (!login)
        return LoginStatus::Refused;
    m_login = std::move(login);
    return LoginStatus::LoggedIn;
}

int QRXData::GetUserID(const QString& userName, const QString& password)
{
    if (!m_login)
        return 0;
    const auto login = TryLogIn(m_calls, m_login->url, {m_login->credentials.project, userName, password});
    return login ? login->userId : -1;
}

QRXUsers QRXData::Users()
{
    if (!m_login)
        throw Failure(ArchiveError::NotConnected, "Nobody is logged in to the portal.");
    return QRXUsers(m_login);
}

QRXServerData::QRXServerData(const QString& computer, PortalCallsPtr calls)
    : m_computer(computer)
    , m_calls(std::move(calls))
{
}

QRXServerData::ResolvedServer QRXServerData::ResolveServer(const QString& project)
{
    const auto url = ArchiveUrl(m_computer);
    return {url, Send(*m_calls, url, {project}, FindProject())};
}

std::vector<RecordsetPtr> QRXServerData::RequestData(const QString& credentials, bool mergeResults,
                                                     const Recordset& request)
{
    std::vector<RecordsetPtr> results;
    const ReadData call{mergeResults, ToQueries(request)};
    for (auto& result : Send(*m_calls, ArchiveUrl(m_computer), ParseConnectionString(credentials), call))
        results.push_back(std::make_shared<Recordset>(std::move(result)));
    return results;
}

} // namespace vellum
