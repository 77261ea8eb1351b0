// A browser at a loopback address of its own, such as 127.0.6.10, so that each stands for another computer. It speaks
// HTTP on plain sockets, one connection for each request.
#pragma once

#include "platform/pages/encoding.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace vellum::test {

struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;

    QByteArray Header(const QByteArray& name) const;
};

// A connection from `source` to "host:port", whose socket the caller closes. A receive buffer as small as the system
// allows keeps what the server sends waiting on its side. Raises when it cannot be made.
int ConnectFrom(const QByteArray& source, const QString& server, bool smallestReceiveBuffer = false);

// One request on a connection of its own, sent from `source` to "host:port". The server closes it after the answer.
// Raises when none comes within `patience`.
Answer Exchange(const QByteArray& source, const QString& server, const QByteArray& request,
                std::chrono::milliseconds patience = std::chrono::seconds(60));

// Keeps its session cookie, and the key that the login page gave it.
class Visitor
{
public:
    // A trusted proxy's visitor, when `forwardedFor` names the address that the proxy says it came from.
    Visitor(QByteArray source, QString server, std::chrono::milliseconds patience = std::chrono::seconds(60),
            QByteArray forwardedFor = {});

    Answer Get(const QByteArray& target) { return Send("GET", target, {}); }
    Answer Post(const QByteArray& target, const pages::NamedValues& form);

    // The login page, whose key the form's password is enciphered under.
    void OpenLoginPage();
    // True when it logged in.
    bool SubmitLogin(const QString& userName, const QString& password);
    bool LogIn(const QString& userName, const QString& password);
    // What the login page says.
    QString Message();

private:
    Answer Send(const QByteArray& method, const QByteArray& target, const QByteArray& body);

    QByteArray m_source;
    QString m_server;
    std::chrono::milliseconds m_patience;
    QByteArray m_forwardedFor;
    QByteArray m_session;
    qint32 m_key = 0;
};

} // namespace vellum::test
