// An HTTP server. A connection that waits for bytes costs no thread, and the handlers run on a bounded pool of threads
// of their own, so that a handler may block without holding up any other connection.
#pragma once

#include "platform/http/message.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace vellum::http {

struct Endpoint
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0; // 0 takes any free port

    // Reads "HOST:PORT", "[IPV6]:PORT" or "PORT". Raises for anything else.
    static Endpoint Parse(const QString& text);
    QString ToText() const;
};

inline constexpr unsigned DefaultConnectionsPerAddress = 256;

struct Limits
{
    qsizetype bodySize = 1 << 20;
    // Open connections in all, as far as the system allows descriptors (it logs once when that is fewer), and from any
    // one address (an IPv6 one by its /64, see AddressKey), beyond which a connection is closed at once; 0 for no
    // limit. When all are open, a newcomer makes room by closing the one whose last byte, in either direction, came
    // or went longest ago; one whose body comes, or whose answer is taken, at `minimumRate` or faster only when no
    // other is left, and one whose handler works never.
    unsigned connections = 10000;
    unsigned connectionsPerAddress = DefaultConnectionsPerAddress;
    // Handlers that run at once, when they wait for something; while they are quick, as many as half the processors.
    // Further requests wait their turn.
    unsigned handlers = 64;
    // When the listener stops, the answers already on their way have this long at most to reach their readers.
    std::chrono::milliseconds stopTime{5000};
    // A connection is closed when a request's head has not all come this long after its first byte, or when nothing
    // comes or goes for the idle time: between requests, or in the middle of one. Handlers have all the time they take.
    std::chrono::milliseconds headTime{10000};
    std::chrono::seconds idleTime{15};
    // The body must have come `bodyTime` after the end of the head, and a second later for each `minimumRate` bytes
    // that it announces. So one who is slow on purpose holds a connection for a bounded time.
    std::chrono::milliseconds bodyTime{10000};
    qsizetype minimumRate = 64 << 10;
    // An answer goes at its reader's pace, however slow, and is cut only when its reader has taken nothing of it for
    // this long, when its owner wants back what it holds (Response::hold), or when a full listener needs its
    // connection for a newcomer (see `connections`).
    std::chrono::seconds answerStall{60};
};

// Serves from its construction to its destruction, which waits for the handlers that are running, and then, for its
// stop time at most, for their answers to reach their callers.
class Listener
{
public:
    // Called on many threads at once. An exception that leaves it is logged and answered with a 500.
    using Handler = std::function<Response(const Request&)>;

    // Raises when the address cannot be had.
    Listener(const Endpoint& endpoint, Handler handler, const Limits& limits = {});
    ~Listener();
    Q_DISABLE_COPY_MOVE(Listener)

    // With the port that was really taken.
    const Endpoint& Address() const;

private:
    class Daemon;
    std::unique_ptr<Daemon> m_daemon;
};

} // namespace vellum::http
