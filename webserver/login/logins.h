// Logs one session in to the archive and out again, and changes its user's password.
#pragma once

#include "archive/portal/portal.h"
#include "platform/core/error.h"
#include "platform/core/login_throttle.h"
#include "webserver/application/page_state.h"
#include "webserver/login/automatic_login.h"

namespace vellum::webserver {

// Each step leaves what the visitor should be told in the state's pending message. Every login is counted against the
// visitor's address by VisitorThrottle, and one that fails leaves why in the server's log. A login whose turn at the
// throttle has not come raises http::AskAgainLater where the listener can run its request again, so that it waits
// without holding a thread.
class Logins
{
public:
    explicit Logins(PageState& state);

    // With the credentials of a login cookie or a group login. False when the archive refused them or is not there.
    bool LogInAutomatically(const Credentials& credentials, const pages::Request& request, pages::Response& response);

    // These read the posted form, and are true when they did what it asks.
    bool LogInWithForm(const pages::Request& request, pages::Response& response);
    bool ChangePassword(const pages::Request& request);

    // Ends the session. True when someone was logged in.
    bool LogOut(pages::Response& response);

private:
    struct LogInData
    {
        Credentials credentials;
        bool LogInWithCookie;
    };

    bool ConnectUser(const Credentials& credentials, LoginTicket& ticket);
    // False when the archive could not be asked. Then nobody is logged in.
    bool Admit(const Credentials& credentials);
    void TurnAway(const LoginTicket& ticket, const QString& userName);
    bool CompleteFormLogin(const LogInData& form, const pages::Request& request, pages::Response& response);
    void TraceFailure(const QString& userName, const Error& error) const;
    QString Decipher(const pages::Request& request, QStringView field) const;
    void Trace(const QString& message, const QString& comment, const QString& operation = "Login Details") const;

    PageState& m_state;
    QString m_resolvedServer;
    QString m_resolvedDatabase;
    std::unique_ptr<QRXData> m_portal;
};

} // namespace vellum::webserver
