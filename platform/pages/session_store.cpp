#include "platform/pages/session_store.h"

#include "platform/core/clock.h"
#include "platform/secrets/secrets.h"

#include <algorithm>

#include <malloc.h>

namespace vellum::pages {

struct SessionStore::Seat
{
    std::mutex turn; // guards the rest
    QByteArray token = secrets::RandomToken();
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
    auto seat = Find(token);
    auto turn = seat ? std::unique_lock(seat->turn) : std::unique_lock<std::mutex>();
    // The request that this one waited for may have been a login or a logout.
    if (seat && seat->token != token) {
        turn = {};
        seat.reset();
    }
    if (!seat) {
        seat = std::make_shared<Seat>();
        turn = std::unique_lock(seat->turn);
    }

    auto& session = seat->visitor.session;
    session.SetVisitorAddress(addressKey);
    work(seat->visitor);
    session.NoteRequestServed();

    const auto formerToken = seat->token;
    if (session.IsAbandoned())
        seat->token.clear();
    else if (session.TakeNeedForNewToken())
        seat->token = secrets::RandomToken();
    File(formerToken, seat);
    return seat->token;
}

size_t SessionStore::Count() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<size_t>(m_entries.size());
}

std::shared_ptr<SessionStore::Seat> SessionStore::Find(const QByteArray& token)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind(token);
    if (found == m_entries.cend() || TickCount() - (*found)->lastUse >= m_limits.idleTime)
        return nullptr;
    return (*found)->seat;
}

void SessionStore::File(const QByteArray& formerToken, const std::shared_ptr<Seat>& seat)
{
    Ended ended; // released after the lock: ending an instance may take a while
    {
        const std::lock_guard lock(m_mutex);
        Ended refiled;
        if (const auto former = m_entries.constFind(formerToken); former != m_entries.cend())
            Remove(PoolOf((*former)->loggedIn), *former, refiled);
        if (seat->token.isEmpty())
            return;
        const auto& session = seat->visitor.session;
        const bool loggedIn = session.IsLoggedIn();
        auto& pool = PoolOf(loggedIn);
        Add(pool, {seat->token, seat, loggedIn, session.Owner(), TickCount(), {}});
        Trim(pool, session.Owner(), ended);
        Trim(PoolOf(!loggedIn), {}, ended);
    }
    const auto count = ended.size();
    ended.clear();
    // Instances are made and ended on many threads, whose allocator arenas keep what they freed: after a few crowds
    // that would be a third more memory that nobody uses. It is handed back now and then.
    if (count > 0 && (m_endedSinceTrim += count) >= EndsBetweenTrims) {
        m_endedSinceTrim = 0;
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
