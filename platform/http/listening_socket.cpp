/*
 * Turns HOST:PORT text into an endpoint and back, and opens a non-blocking stream socket listening
 * on it. The endpoint passed in is both request and result: its port is overwritten only once
 * listening has succeeded, so that an error names the port that was asked for.
 */
#include "platform/http/listening_socket.h"

#include "platform/core/error.h"

#include <QRegularExpression>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellum::http {

namespace {

quint16 PortOf(int socket)
{
    union {
        sockaddr any;
        sockaddr_in four;
        sockaddr_in6 six;
    } address{};
    socklen_t size = sizeof address;
    getsockname(socket, &address.any, &size);
    return ntohs(address.any.sa_family == AF_INET6 ? address.six.sin6_port : address.four.sin_port);
}

} // namespace

Endpoint Endpoint::Parse(const QString& text)
{
    static const QRegularExpression form(R"(^(?:(?:\[([0-9A-Fa-f:.]+)\]|([\w.-]+)):)?(\d+)$)");
    const auto match = form.match(text);
    bool ok = false;
    Endpoint endpoint;
    // Text that does not match captures nothing, and an empty capture fails to convert just as
    // "70000" does, so one check covers both.
    endpoint.port = match.captured(3).toUShort(&ok);
    if (!ok)
        throw Error(ErrorCode::InvalidArgument, QString("'%1' is not an address of the form HOST:PORT.").arg(text));
    // At most one of the two groups captures: "[::1]:80" gives "::1", while "80" alone keeps the
    // endpoint's default host.
    if (const QString host = match.captured(1) + match.captured(2); !host.isEmpty())
        endpoint.host = host;
    return endpoint;
}

QString Endpoint::ToText() const
{
    return (host.contains(':') ? '[' + host + ']' : host) + ':' + QString::number(port);
}

int OpenListeningSocket(Endpoint& endpoint)
{
    const auto failure = [&endpoint](const QString& reason) {
        return Error(ErrorCode::InputOutput, QString("Cannot listen on %1: %2").arg(endpoint.ToText(), reason));
    };

    const addrinfo wanted{.ai_flags = AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (const int code = getaddrinfo(endpoint.host.toUtf8(), QByteArray::number(endpoint.port), &wanted, &found))
        throw failure(gai_strerror(code));
    // Frees the list on every way out, the throws below included.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> address(found, freeaddrinfo);

    const int listening = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening < 0)
        throw failure(qt_error_string(errno));

    // A restarted server must get its port back while the old connections linger.
    const int on = 1;
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listening, address->ai_addr, address->ai_addrlen) != 0 || listen(listening, SOMAXCONN) != 0) {
        // Saved first, since close may set errno itself.
        const int code = errno;
        close(listening);
        throw failure(qt_error_string(code));
    }
    // For port 0 the system picks a free one, known only after bind.
    endpoint.port = PortOf(listening);
    return listening;
}

} // namespace vellum::http
