// An HTTP server with a thread per connection, so that a handler may block.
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

struct Limits
{
    qsizetype bodySize = 1 << 20;
    unsigned connections = 2048;
    std::chrono::seconds idleTime{60};
};

// Serves from its construction to its destruction, which waits for the handlers that are running.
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
