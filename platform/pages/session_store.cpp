#include "platform/pages/session_store.h"

#include "platform/core/brief_lock.h"
#include "platform/core/clock.h"
#include "platform/http/ask_again.h"
#include "platform/pages/ask_again_when.h"
#include "platform/secrets/secrets.h"

#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <map>

#include <malloc.h>

// Given by the allocator that the page server is linked with; absent elsewhere.
extern "C" void MallocExtension_ReleaseFreeMemory() __attribute__((weak));

namespace vellum::pages {

namespace {

using Clock = std::chrono::steady_clock;

// A request that waits is asked again soon at first, in case the one before it is quick, and then less and less often.
// The first few in line are asked more often than those behind them, since the turn that comes free is theirs, and a
// request that has only just come to the front should not sleep through it.
constexpr auto FirstAsked = std::chrono::milliseconds(2);
constexpr int FirstInLine = 4;
constexpr auto FirstInLineAskedEvery = std::chrono::milliseconds(20);
constexpr auto OthersAskedEvery = std::chrono::milliseconds(100);
// A request that has stopped asking holds up the ones behind it no longer than this. Should it ask once more, it is
// back in its place.
constexpr auto ForgottenAfter = std::chrono::seconds(5);

// Counts no further than it needs to, however long the line.
template <typename Map>
bool IsAmongFirst(const Map& line, typename Map::const_iterator place)
{
    auto entry = line.begin();
    for (int ahead = 0; ahead < FirstInLine; ++ahead, ++entry) {
        if (entry == place)
            return true;
    }
    return false;
}

} // namespace

struct SessionStore::Seat
{
    using Ticket = SessionStore::Ticket;

    std::mutex guard; // of the turn, the waiting requests and the token
    std::condition_variable freed;
    bool busy = false;
    std::map<Ticket, std::chrono::milliseconds> waiting; // with when each asked last
    QByteArray token = secrets::RandomToken();
    // Only the request whose turn it is may touch it.
    Visitor visitor{Session(static_cast<qint32>(secrets::RandomBelow(std::numeric_limits<qint32>::max())))};
};

SessionStore::SessionStore(const SessionLimits& limits)
    : m_limits(limits)
    , m_anonymous{.limit = limits.anonymous, .share = std::max<size_t>(limits.perAddress, 1)}
    , m_loggedIn{.limit = limits.loggedIn, .share = std::max<size_t>(limits.perAccount, 1)}
{
}

QByteArray SessionStore::Visit(const QByteArray& token, const QString& addressKey,
                               const std::function<void(Visitor&)>& work)
{
    return *Serve(token, addressKey, work, nullptr);
}

std::optional<QByteArray> SessionStore::Visit(const QByteArray& token, const QString& addressKey,
                                              const std::function<void(Visitor&)>& work, const http::Request& asker)
{
    return Serve(token, addressKey, work, &asker);
}

std::optional<QByteArray> SessionStore::Serve(const QByteArray& token, const QString& addressKey,
                                              const std::function<void(Visitor&)>& work, const http::Request* asker)
{
    auto seat = Find(token);
    if (seat) {
        const auto turn = TakeTurn(*seat, token, asker);
        if (turn == Turn::GivenUp)
            return std::nullopt;
        // The request that this one waited for may have been a login or a logout.
        if (turn == Turn::TokenChanged)
            seat.reset();
    }
    // A new visitor's request that is asked again, such as a group login that waits for its turn, goes on with the
    // session and the instance that it made the first time, rather than make and read everything again each time.
    const auto ticket = asker && asker->arrived
                          ? std::optional(Ticket{*asker->arrived, reinterpret_cast<std::uintptr_t>(asker)})
                          : std::nullopt;
    const bool isNew = !seat;
    if (isNew) {
        if (ticket)
            seat = TakeAside(*ticket);
        if (!seat)
            seat = std::make_shared<Seat>();
        seat->busy = true;
    }
    const auto giveBack = qScopeGuard([&] { GiveBack(*seat); });

    auto& session = seat->visitor.session;
    session.SetVisitorAddress(addressKey);
    try {
        work(seat->visitor);
    } catch (const AskAgainWhen& later) {
        if (isNew && ticket) {
            PutAside(*ticket,
                     {seat,
                      {},
                      later.delay,
                      later.worthAsking ? std::make_shared<const std::function<bool()>>(later.worthAsking) : nullptr});
        }
        throw;
    } catch (const http::AskAgainLater& later) {
        if (isNew && ticket)
            PutAside(*ticket, {seat, {}, later.delay, {}});
        throw;
    }
    session.NoteRequestServed();

    const auto formerToken = seat->token;
    {
        const std::lock_guard lock(seat->guard);
        if (session.IsAbandoned())
            seat->token.clear();
        else if (session.TakeNeedForNewToken())
            seat->token = secrets::RandomToken();
        // They ask for a token that leads here no more.
        if (seat->token != formerToken)
            seat->waiting.clear();
    }
    File(formerToken, seat);
    return seat->token;
}

SessionStore::Turn SessionStore::TakeTurn(Seat& seat, const QByteArray& token, const http::Request* asker) const
{
    std::unique_lock lock(seat.guard);
    if (!asker || !asker->arrived) {
        seat.freed.wait(lock, [&] { return !seat.busy || seat.token != token; });
    } else {
        const Seat::Ticket ticket{*asker->arrived, reinterpret_cast<std::uintptr_t>(asker)};
        auto& waiting = seat.waiting;
        const auto now = TickCount();
        while (!waiting.empty() && waiting.begin()->first != ticket && now - waiting.begin()->second >= ForgottenAfter)
            waiting.erase(waiting.begin());
        const bool earlierWaits = !waiting.empty() && waiting.begin()->first < ticket;
        if (seat.token == token && (seat.busy || earlierWaits)) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ticket.first);
            if (waited >= m_limits.longestWait || asker->senderGone()) {
                waiting.erase(ticket);
                return Turn::GivenUp;
            }
            const auto place = waiting.insert_or_assign(ticket, now).first;
            const auto longest = IsAmongFirst(waiting, place) ? FirstInLineAskedEvery : OthersAskedEvery;
            throw http::AskAgainLater{std::clamp<std::chrono::milliseconds>(waited / 4, FirstAsked, longest)};
        }
        waiting.erase(ticket);
    }
    if (seat.token != token)
        return Turn::TokenChanged;
    seat.busy = true;
    return Turn::Taken;
}

SessionStore::AsideShard& SessionStore::ShardOf(const Ticket& ticket)
{
    return m_aside[(ticket.second >> 4) % AsideShards];
}

// The look takes locks of its own, and so is taken outside the shard's.
std::shared_ptr<SessionStore::Seat> SessionStore::TakeAside(const Ticket& ticket)
{
    auto& shard = ShardOf(ticket);
    std::shared_ptr<const std::function<bool()>> worthAsking;
    std::chrono::milliseconds delay{};
    {
        const std::lock_guard lock(shard.mutex);
        const auto found = shard.waiting.find(ticket);
        if (found == shard.waiting.end())
            return nullptr;
        found->second.asked = TickCount();
        worthAsking = found->second.worthAsking;
        delay = found->second.delay;
    }
    if (worthAsking && !(*worthAsking)())
        throw http::AskAgainLater{delay};
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.waiting.find(ticket);
    if (found == shard.waiting.end())
        return nullptr;
    auto seat = std::move(found->second.seat);
    shard.waiting.erase(found);
    return seat;
}

// A request that is not asked again within ForgottenAfter has gone, and so has what it set aside.
void SessionStore::PutAside(const Ticket& ticket, Aside aside)
{
    auto& shard = ShardOf(ticket);
    std::vector<std::shared_ptr<Seat>> gone; // ended after the lock
    const auto now = TickCount();
    const std::lock_guard lock(shard.mutex);
    if (now - shard.swept >= ForgottenAfter) {
        shard.swept = now;
        for (auto waiting = shard.waiting.begin(); waiting != shard.waiting.end();) {
            if (now - waiting->second.asked < ForgottenAfter) {
                ++waiting;
                continue;
            }
            gone.push_back(std::move(waiting->second.seat));
            waiting = shard.waiting.erase(waiting);
        }
    }
    aside.asked = now;
    shard.waiting.insert_or_assign(ticket, std::move(aside));
}

void SessionStore::GiveBack(Seat& seat)
{
    {
        const std::lock_guard lock(seat.guard);
        seat.busy = false;
    }
    seat.freed.notify_all();
}

size_t SessionStore::Count() const
{
    const auto lock = LockBriefly(m_mutex);
    return static_cast<size_t>(m_entries.size());
}

std::shared_ptr<SessionStore::Seat> SessionStore::Find(const QByteArray& token)
{
    // A new visitor, of whom there may be crowds, finds nothing, and needs no lock for that.
    if (token.isEmpty())
        return nullptr;
    const auto lock = LockBriefly(m_mutex);
    const auto found = m_entries.constFind(token);
    if (found == m_entries.cend() || TickCount() - (*found)->lastUse >= m_limits.idleTime)
        return nullptr;
    return (*found)->seat;
}

void SessionStore::File(const QByteArray& formerToken, const std::shared_ptr<Seat>& seat)
{
    Ended ended; // released after the lock: ending an instance may take a while
    {
        const auto lock = LockBriefly(m_mutex);
        const auto& session = seat->visitor.session;
        const bool loggedIn = session.IsLoggedIn();
        auto& pool = PoolOf(loggedIn);
        const auto former = m_entries.constFind(formerToken);
        if (former != m_entries.cend() && seat->token == formerToken && (*former)->loggedIn == loggedIn
            && (*former)->owner == session.Owner()) {
            Touch(pool, *former);
        } else {
            Ended refiled;
            if (former != m_entries.cend())
                Remove(PoolOf((*former)->loggedIn), *former, refiled);
            if (seat->token.isEmpty())
                return;
            Add(pool, {seat->token, seat, loggedIn, session.Owner(), TickCount(), {}});
        }
        Trim(pool, session.Owner(), ended);
        Trim(PoolOf(!loggedIn), {}, ended);
    }
    const auto count = ended.size();
    ended.clear();
    // Instances are made and ended on many threads, whose allocator arenas keep what they freed: after a few crowds
    // that would be a third more memory that nobody uses. It is handed back now and then, by the allocator that the
    // program runs on.
    if (count > 0 && (m_endedSinceTrim += count) >= EndsBetweenTrims) {
        m_endedSinceTrim = 0;
        if (MallocExtension_ReleaseFreeMemory)
            MallocExtension_ReleaseFreeMemory();
        else
            malloc_trim(0);
    }
}

SessionStore::Holding SessionStore::HoldingOf(const QString& owner, const OwnQueue& own)
{
    return {own.size(), -static_cast<qint64>(own.front()->order), owner};
}

void SessionStore::Add(Pool& pool, Entry entry)
{
    const auto owner = entry.owner;
    entry.order = ++m_filed;
    const auto entryAt = pool.queue.insert(pool.queue.end(), std::move(entry));
    auto& own = pool.owners[owner];
    if (!own.empty())
        pool.holdings.erase(HoldingOf(owner, own));
    entryAt->inOwnQueue = own.insert(own.end(), entryAt);
    pool.holdings.insert(HoldingOf(owner, own));
    m_entries.insert(entryAt->token, entryAt);
}

// What Remove and Add would do for a session that comes back as it was, without giving up and making its nodes, which
// each request would otherwise do under the store's lock.
void SessionStore::Touch(Pool& pool, Queue::iterator entry)
{
    auto& own = pool.owners.find(entry->owner).value();
    auto holding = pool.holdings.extract(HoldingOf(entry->owner, own));
    entry->lastUse = TickCount();
    entry->order = ++m_filed;
    pool.queue.splice(pool.queue.end(), pool.queue, entry);
    own.splice(own.end(), own, entry->inOwnQueue);
    holding.value() = HoldingOf(entry->owner, own);
    pool.holdings.insert(std::move(holding));
}

void SessionStore::Remove(Pool& pool, Queue::iterator entry, Ended& ended)
{
    const auto owner = entry->owner;
    const auto own = pool.owners.find(owner);
    pool.holdings.erase(HoldingOf(owner, *own));
    own->erase(entry->inOwnQueue);
    if (own->empty())
        pool.owners.erase(own);
    else
        pool.holdings.insert(HoldingOf(owner, *own));
    m_entries.remove(entry->token);
    ended.push_back(std::move(entry->seat));
    pool.queue.erase(entry);
}

// The session that was just filed is the newest of its owner, and so the last that its owner gives up.
void SessionStore::Trim(Pool& pool, const QString& owner, Ended& ended)
{
    const auto now = TickCount();
    while (!pool.queue.empty() && now - pool.queue.front().lastUse >= m_limits.idleTime)
        Remove(pool, pool.queue.begin(), ended);
    const auto oldestOf = [&](const QString& party) { return pool.owners.find(party)->front(); };
    while (pool.owners.contains(owner) && pool.owners.find(owner)->size() > pool.share)
        Remove(pool, oldestOf(owner), ended);
    while (pool.queue.size() > pool.limit)
        Remove(pool, oldestOf(std::get<QString>(*pool.holdings.rbegin())), ended);
}

} // namespace vellum::pages
