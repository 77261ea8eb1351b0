// The sessions of all visitors, found by the token in their cookie. They expire, and their number is bounded.
#pragma once

#include "platform/pages/session.h"
#include "platform/pages/web_class.h"

#include <chrono>
#include <list>
#include <memory>
#include <mutex>

namespace vellum::pages {

struct SessionLimits
{
    std::chrono::minutes idleTime{20};
    // Counted apart, so that anonymous requests push out only each other. The longest unused session goes first.
    size_t anonymous = 5000;
    size_t loggedIn = 5000;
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
    // with everyone else's. Returns the token to use from now on; empty when the session has ended.
    QByteArray Visit(const QByteArray& token, const std::function<void(Visitor&)>& work);

private:
    struct Seat;
    struct Entry
    {
        QByteArray token;
        std::shared_ptr<Seat> seat;
        bool loggedIn;
        std::chrono::milliseconds lastUse;
    };
    using Queue = std::list<Entry>; // the longest unused first

    std::shared_ptr<Seat> Find(const QByteArray& token);
    void File(const QByteArray& formerToken, const std::shared_ptr<Seat>& seat);
    void Trim(Queue& queue, size_t limit, Queue& ended);
    Queue& QueueOf(bool loggedIn) { return loggedIn ? m_loggedIn : m_anonymous; }

    SessionLimits m_limits;
    std::mutex m_mutex;
    Queue m_anonymous;
    Queue m_loggedIn;
    QHash<QByteArray, Queue::iterator> m_entries;
};

} // namespace vellum::pages
