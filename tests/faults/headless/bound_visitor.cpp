#include "tests/faults/headless/bound_visitor.h"

#include "platform/core/error.h"
#include "tests/support/site/page_client.h"
#include "webserver/login/cipher.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellum::test {

QByteArray Answer::Header(const QByteArray& name) const
{
    for (const auto& line : head.split('\n')) {
        if (line.startsWith(name + ':') || line.toLower().startsWith(name.toLower() + ':'))
            return line.sliced(name.size() + 1).trimmed();
    }
    return {};
}

int ConnectFrom(const QByteArray& source, const QString& server, bool smallestReceiveBuffer)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        throw Error(ErrorCode::InputOutput, "no socket");
    auto closing = qScopeGuard([&] { ::close(socket); });
    if (smallestReceiveBuffer) {
        const int smallest = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    }
    sockaddr_in from{.sin_family = AF_INET};
    ::inet_pton(AF_INET, source.constData(), &from.sin_addr);
    sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(server.section(':', 1).toUShort())};
    ::inet_pton(AF_INET, server.section(':', 0, 0).toLatin1().constData(), &to.sin_addr);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || ::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        throw Error(ErrorCode::InputOutput, "cannot connect from " + source);
    closing.dismiss();
    return socket;
}

Answer Exchange(const QByteArray& source, const QString& server, const QByteArray& request,
                std::chrono::milliseconds patience)
{
    const int socket = ConnectFrom(source, server);
    const auto closing = qScopeGuard([&] { ::close(socket); });
    const timeval limit{static_cast<time_t>(patience.count() / 1000),
                        static_cast<suseconds_t>(patience.count() % 1000 * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

    for (qsizetype sent = 0; sent < request.size();) {
        const auto written = ::send(socket, request.constData() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            throw Error(ErrorCode::InputOutput, "the request was cut off");
        sent += written;
    }
    QByteArray answer;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, got);

    const auto end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        throw Error(ErrorCode::InputOutput, "no answer came");
    return {answer.split(' ').value(1).toInt(), answer.first(end).replace("\r\n", "\n"), answer.sliced(end + 4)};
}

Visitor::Visitor(QByteArray source, QString server, std::chrono::milliseconds patience, QByteArray forwardedFor)
    : m_source(std::move(source))
    , m_server(std::move(server))
    , m_patience(patience)
    , m_forwardedFor(std::move(forwardedFor))
{
}

Answer Visitor::Post(const QByteArray& target, const pages::NamedValues& form)
{
    return Send("POST", target, pages::EncodeValues(form));
}

void Visitor::OpenLoginPage()
{
    const auto page = Get("/?WCI=Login").body;
    m_key = QString(page).section("data-key=\"", 1).section('"', 0, 0).toInt();
}

bool Visitor::SubmitLogin(const QString& userName, const QString& password)
{
    const auto answer =
        Post("/?WCI=Login&WCE=Submit", {{"UN", userName}, {"Encoded", webserver::EncryptString(password, m_key)}});
    return answer.Header("Location") == "/?WCI=Home";
}

bool Visitor::LogIn(const QString& userName, const QString& password)
{
    OpenLoginPage();
    return SubmitLogin(userName, password);
}

QString Visitor::Message()
{
    return QString(Get("/?WCI=Login").body).section(R"(id="message")", 1).section('<', 0, 0).section('>', 1);
}

Answer Visitor::Send(const QByteArray& method, const QByteArray& target, const QByteArray& body)
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: " + m_server.toLatin1()
                       + "\r\nUser-Agent: " + SupportedBrowser + "\r\nConnection: close\r\n";
    if (!m_session.isEmpty())
        request += "Cookie: " + m_session + "\r\n";
    if (!m_forwardedFor.isEmpty())
        request += "X-Forwarded-For: " + m_forwardedFor + "\r\n";
    if (method == "POST") {
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n";
    }
    auto answer = Exchange(m_source, m_server, request + "\r\n" + body, m_patience);
    for (const auto& line : answer.head.split('\n')) {
        if (line.startsWith("Set-Cookie: VellumSession="))
            m_session = line.sliced(12).split(';').first();
    }
    return answer;
}

} // namespace vellum::test
