// The sessions of all visitors, found by the token in their cookie. They expire, and their number is bounded.
#pragma once

#include "platform/http/message.h"
#include "platform/pages/session.h"
#include "platform/pages/web_class.h"

#include <array>
#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

namespace vellum::pages {

struct SessionLimits
{
    std::chrono::minutes idleTime{20};
    // Counted apart, so that anonymous requests push out only each other.
    size_t anonymous = 5000;
    size_t loggedIn = 5000;
    // What one address may hold of the anonymous sessions, and one account of the logged-in ones. Past that its own
    // longest unused session goes. When all are taken, the party that holds the most gives up its longest unused one,
    // so a crowd from a few addresses or of one account pushes out nobody else. Half, since many visitors may share
    // one address behind a proxy, or one account in group logins.
    size_t perAddress = 2500;
    size_t perAccount = 2500;
    // How long a request may wait for the earlier requests of its session before it is given up.
    std::chrono::milliseconds longestWait = std::chrono::seconds(30);
};

struct Visitor
{
    Session session;
    std::unique_ptr<WebClass> instance; // made with the first request
};

class SessionStore
{
public:
    explicit SessionStore(const SessionLimits& limits);

    // Runs `work` for the token's visitor, or for a new one, after that visitor's earlier requests and side by side
    // with everyone else's. The session is counted against `addressKey` unless `work` names another or logs it in.
    // Returns the token to use from now on; empty when the session has ended.
    QByteArray Visit(const QByteArray& token, const QString& addressKey, const std::function<void(Visitor&)>& work);

    // The same for a request that came through a listener, which waits for its turn with no thread: while the session
    // is busy, or an earlier request of it waits, it raises http::AskAgainLater and keeps its place. Gives nothing, and
    // `work` is not run, once it has waited `longestWait` or its sender has gone. Without an arrival it waits as above.
    std::optional<QByteArray> Visit(const QByteArray& token, const QString& addressKey,
                                    const std::function<void(Visitor&)>& work, const http::Request& asker);

    size_t Count() const;

private:
    struct Seat;
    struct Entry;
    using Queue = std::list<Entry>; // the longest unused first
    struct Entry
    {
        QByteArray token;
        std::shared_ptr<Seat> seat;
        bool loggedIn;
        QString owner;
        std::chrono::milliseconds lastUse;
        quint64 order = 0; // of filing, which tells apart what the clock may not
        std::list<Queue::iterator>::iterator inOwnQueue;
    };
    using OwnQueue = std::list<Queue::iterator>; // the longest unused first
    // The most sessions first, and of those who hold as many, the one whose oldest is oldest.
    using Holding = std::tuple<size_t, qint64, QString>;
    // The sessions of one kind, all together and by whom they are counted against.
    struct Pool
    {
        size_t limit;
        size_t share;
        Queue queue;
        QHash<QString, OwnQueue> owners;
        std::set<Holding> holdings;
    };
    using Ended = std::vector<std::shared_ptr<Seat>>;

    // When a request came, and which it is: the listener asks again with the same request.
    using Ticket = std::pair<std::chrono::steady_clock::time_point, std::uintptr_t>;
    // The session that a new visitor's request made, while the request waits to be asked again.
    struct Aside
    {
        std::shared_ptr<Seat> seat;
        std::chrono::milliseconds asked;
        std::chrono::milliseconds delay;
        std::shared_ptr<const std::function<bool()>> worthAsking; // none when it always is
    };
    // Apart, each under a lock of its own, since requests that wait are asked again far more often than sessions are
    // filed, and on many threads at once.
    struct AsideShard
    {
        std::mutex mutex;
        std::map<Ticket, Aside> waiting;
        std::chrono::milliseconds swept{0};
    };
    static constexpr size_t AsideShards = 16;

    std::optional<QByteArray> Serve(const QByteArray& token, const QString& addressKey,
                                    const std::function<void(Visitor&)>& work, const http::Request* asker);
    // Raises http::AskAgainLater while what the request waits for has not come.
    std::shared_ptr<Seat> TakeAside(const Ticket& ticket);
    AsideShard& ShardOf(const Ticket& ticket);
    void PutAside(const Ticket& ticket, Aside aside);
    std::shared_ptr<Seat> Find(const QByteArray& token);
    enum class Turn { Taken, TokenChanged, GivenUp };
    Turn TakeTurn(Seat& seat, const QByteArray& token, const http::Request* asker) const;
    static void GiveBack(Seat& seat);
    void File(const QByteArray& formerToken, const std::shared_ptr<Seat>& seat);
    void Add(Pool& pool, Entry entry);
    void Touch(Pool& pool, Queue::iterator entry);
    void Remove(Pool& pool, Queue::iterator entry, Ended& ended);
    void Trim(Pool& pool, const QString& owner, Ended& ended);
    Pool& PoolOf(bool loggedIn) { return loggedIn ? m_loggedIn : m_anonymous; }
    static Holding HoldingOf(const QString& owner, const OwnQueue& own);

    SessionLimits m_limits;
    mutable std::mutex m_mutex;
    Pool m_anonymous;
    Pool m_loggedIn;
    QHash<QByteArray, Queue::iterator> m_entries;
    std::array<AsideShard, AsideShards> m_aside;
    quint64 m_filed = 0;
    static constexpr size_t EndsBetweenTrims = 1000;
    std::atomic<size_t> m_endedSinceTrim = 0;
};

} // namespace vellum::pages
