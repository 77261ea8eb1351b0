#include "platform/pages/session_store.h"

#include "platform/core/clock.h"
#include "platform/secrets/secrets.h"

namespace vellum::pages {

struct SessionStore::Seat
{
    std::mutex turn; // guards the rest
    QByteArray token = secrets::RandomToken();
    Visitor visitor{Session(static_cast<qint32>(secrets::RandomBelow(std::numeric_limits<qint32>::max())))};
};

SessionStore::SessionStore(const SessionLimits& limits)
    : m_limits(limits)
{
}

QByteArray SessionStore::Visit(const QByteArray& token, const std::function<void(Visitor&)>& work)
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

    work(seat->visitor);

    const auto formerToken = seat->token;
    auto& session = seat->visitor.session;
    if (session.IsAbandoned())
        seat->token.clear();
    else if (session.TakeNeedForNewToken())
        seat->token = secrets::RandomToken();
    File(formerToken, seat);
    return seat->token;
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
    Queue ended; // released after the lock: ending an instance may take a while
    const std::lock_guard lock(m_mutex);

    if (const auto former = m_entries.constFind(formerToken); former != m_entries.cend()) {
        ended.splice(ended.end(), QueueOf((*former)->loggedIn), *former);
        m_entries.erase(former);
    }
    if (!seat->token.isEmpty()) {
        const bool loggedIn = seat->visitor.session.IsLoggedIn();
        auto& queue = QueueOf(loggedIn);
        m_entries.insert(seat->token, queue.insert(queue.end(), {seat->token, seat, loggedIn, TickCount()}));
    }
    Trim(m_anonymous, m_limits.anonymous, ended);
    Trim(m_loggedIn, m_limits.loggedIn, ended);
}

void SessionStore::Trim(Queue& queue, size_t limit, Queue& ended)
{
    const auto now = TickCount();
    while (!queue.empty() && (queue.size() > limit || now - queue.front().lastUse >= m_limits.idleTime)) {
        m_entries.remove(queue.front().token);
        ended.splice(ended.end(), queue, queue.begin());
    }
}

} // namespace vellum::pages
