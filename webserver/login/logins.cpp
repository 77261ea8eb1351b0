#include "webserver/login/logins.h"

#include "platform/core/error.h"
#include "webserver/login/cipher.h"
#include "webserver/login/visitor_throttle.h"
#include "webserver/services/log.h"
#include "webserver/services/portal_lookups.h"

namespace vellum::webserver {
namespace {

constexpr qint32 LoginTraceType = 2;

} // namespace

Logins::Logins(PageState& state)
    : m_state(state)
{
}

bool Logins::LogInAutomatically(const Credentials& credentials, pages::Response& response)
{
    LoginTicket ticket(VisitorThrottle(m_state.app), m_state.VisitorAddress);
    if (!ticket.Admitted()) {
        // The cookie may well be right, and is kept for when the address is let in again.
        m_state.user.ForgetUser();
        TurnAway(ticket, credentials.userName);
        if (ticket.Crowded())
            m_state.SetPendingMessage(Text::LoginRefused);
        return false;
    }
    const PortalVisitor visitor(m_state.VisitorAddress);
    if (IsPossibleUserName(credentials.userName) && ConnectUser(credentials, ticket) && Admit(credentials)) {
        if (m_state.user.IsLoggedIn())
            ticket.Succeeded();
        else
            ticket.Failed();
        return true;
    }
    if (!IsPossibleUserName(credentials.userName))
        ticket.Failed();
    m_state.SetPendingMessage(Text::LoginRefused);
    m_state.user.ForgetUser();
    ClearLoginCookie(response);
    return false;
}

bool Logins::LogInWithForm(const pages::Request& request, pages::Response& response)
{
    auto& user = m_state.user;
    const LogInData form{{request.Form(u"UN"), Decipher(request, u"Encoded")},
                         request.Form(u"Cookies").compare(u"on", Qt::CaseInsensitive) == 0};
    const auto& credentials = form.credentials;
    if (credentials.userName.isEmpty()) {
        user.SetUserID(0);
        return false;
    }

    m_state.PendingMessage.clear();
    m_state.VisitorAddress = request.ClientAddress(m_state.settings.TrustedProxies);
    LoginTicket ticket(VisitorThrottle(m_state.app), m_state.VisitorAddress);
    if (!ticket.Admitted()) {
        TurnAway(ticket, credentials.userName);
        if (ticket.Crowded())
            m_state.PendingMessage += u' ' + m_state.texts[Text::CouldNotConnect];
        return false;
    }
    Trace("Result from Setting Connection", "User=" + OutsideField(credentials.userName));
    if (!IsPossibleUserName(credentials.userName)) {
        ticket.Failed();
        Trace("Before connecting to Vellum Web Portal", "The user name is too long");
        m_state.SetPendingMessage(Text::LoginRefused);
        return false;
    }
    const PortalVisitor visitor(m_state.VisitorAddress);
    const auto couldNotConnect = [&] {
        m_portal.reset();
        m_state.PendingMessage += u' ' + m_state.texts[Text::CouldNotConnect];
        return false;
    };
    if (!ConnectUser(credentials, ticket)) {
        Trace("After connecting to Vellum Web Portal", "Connected to Vellum Web Portal unsuccessfully");
        return couldNotConnect();
    }

    Trace("After connecting to Vellum Web Portal", "Connected to Vellum Web Portal successfully");
    if (!Admit(credentials))
        return couldNotConnect();
    Trace("After getting the userid", "userid = " + user.UserID());
    if (!user.IsLoggedIn()) {
        ticket.Failed();
        m_state.SetPendingMessage(Text::LoginRefused);
        return false;
    }
    ticket.Succeeded();
    return CompleteFormLogin(form, request, response) || couldNotConnect();
}

bool Logins::CompleteFormLogin(const LogInData& form, const pages::Request&, pages::Response& response)
{
    auto& user = m_state.user;
    const auto& userName = form.credentials.userName;
    QString group;
    const auto readGroup = [&] {
        group = GetUserGroup(m_state.app, userName, m_resolvedServer, m_resolvedDatabase, m_state.portalCalls);
    };
    if (const auto error = Attempt(readGroup)) {
        user.ForgetUser();
        TraceFailure(userName, *error);
        return false;
    }
    user.SetUserGroup(group);
    Trace("Before LogInData.LogInWithCookie", "UserGroup='" + user.UserGroup());
    if (form.LogInWithCookie) {
        Trace("After checking LogInData.LogInWithCookie", "Cookie enabled");
        WriteLoginCookie(response, form.credentials, m_state.settings.LoginCookieKey);
    }
    Trace(OutsideField(user.UserName()) + " logged in", "Remote Address:" + OutsideField(m_state.VisitorAddress),
          "Login");
    return true;
}

bool Logins::ChangePassword(const pages::Request& request)
{
    auto& user = m_state.user;
    const auto oldPassword = Decipher(request, u"OldPassword");
    const auto newPassword = Decipher(request, u"Password");
    const auto confirmation = Decipher(request, u"Password2");

    // A field that is not cipher text deciphers to nothing, which must never become the password.
    const bool wellFormed = !newPassword.isEmpty() && !confirmation.isEmpty()
                         && (!oldPassword.isEmpty() || request.Form(u"OldPassword").isEmpty());
    if (wellFormed && newPassword != confirmation) {
        m_state.SetPendingMessage(Text::PasswordsDiffer);
        return false;
    }
    const auto change = [&] {
        return m_portal->Users().Item(user.UserID(), 0).ChangePassword(oldPassword, newPassword);
    };
    if (!wellFormed || !m_portal || !OrNothing(change)) {
        m_state.SetPendingMessage(Text::PasswordChangeRefused);
        return false;
    }

    // The portal's own login still rests on the old password. The change stands whether or not this works.
    Attempt([&] {
        const auto resolved = ResolveRegisteredServer(user.Server(), user.Project(), m_state.portalCalls);
        m_portal->Login(resolved.server, resolved.database, 0, user.UserName(), newPassword);
    });
    user.SetUserPassword(newPassword);
    m_state.SetPendingMessage(Text::PasswordChanged);
    return true;
}

bool Logins::LogOut(pages::Response& response)
{
    auto& user = m_state.user;
    const bool wasLoggedIn = user.IsLoggedIn();
    if (wasLoggedIn) {
        m_state.PendingMessage = user.UserName() + m_state.texts[Text::LoggedOutOfProject] + user.Project()
                               + m_state.texts[Text::LoggedOutOnServer] + user.Server();
    }
    user.ForgetUser();
    ClearLoginCookie(response);
    user.Abandon();
    return wasLoggedIn;
}

bool Logins::ConnectUser(const Credentials& credentials, LoginTicket& ticket)
{
    if (!m_portal)
        m_portal = std::make_unique<QRXData>(m_state.portalCalls);

    const auto archive = ReadArchiveAddress(m_state.IniFile);
    // Cleared first, so that a password goes to no archive but the one that is configured now.
    m_resolvedServer.clear();
    m_state.user.SetServer(archive.server);
    m_state.user.SetProject(archive.project);

    auto status = LoginStatus::Refused;
    const auto logIn = [&] {
        const auto resolved = ResolveRegisteredServer(archive.server, archive.project, m_state.portalCalls);
        m_resolvedServer = resolved.server;
        m_resolvedDatabase = resolved.database;
        status = m_portal->Login(m_resolvedServer, m_resolvedDatabase, 0, credentials.userName, credentials.password);
    };
    if (const auto error = Attempt(logIn)) {
        // The project may have moved, or the archive may have restarted elsewhere.
        if (!IsCrowdedOut(*error))
            ForgetRegisteredServer(archive.server, archive.project);
        TraceFailure(credentials.userName, *error);
        return false;
    }

    Trace(QString("User=%1;Server=%2;Project=%3;Connected=%4")
              .arg(OutsideField(credentials.userName), m_state.user.Server(), m_state.user.Project(),
                   QString::number(static_cast<int>(status))),
          "2");
    if (status != LoginStatus::LoggedIn) {
        ticket.Failed();
        m_state.SetPendingMessage(Text::PortalLoginFailed);
    }
    return status == LoginStatus::LoggedIn;
}

bool Logins::Admit(const Credentials& credentials)
{
    auto& user = m_state.user;
    int id = 0;
    if (const auto error = Attempt([&] { id = m_portal->GetUserID(credentials.userName, credentials.password); })) {
        user.ForgetUser();
        TraceFailure(credentials.userName, *error);
        return false;
    }
    user.SetUserID(id);
    if (user.IsLoggedIn()) {
        user.SetUserName(credentials.userName);
        user.SetUserPassword(credentials.password);
    }
    return true;
}

// Whatever the visitor is told, the log says what went wrong.
void Logins::TraceFailure(const QString& userName, const Error& error) const
{
    Trace(OutsideField(userName) + " could not log in", error.Description(), "Login");
}

// Asks no archive. The first refusal of a row is logged, and the others would only fill the log. A login that did not
// get its turn in a crowd is no refusal, and each is logged.
void Logins::TurnAway(const LoginTicket& ticket, const QString& userName)
{
    if (ticket.Crowded()) {
        Trace(OutsideField(userName) + " could not log in",
              QString("Remote Address:%1;Too many logins from that address waited their turn")
                  .arg(OutsideField(m_state.VisitorAddress)),
              "Login");
        return;
    }
    if (ticket.FirstRefusal()) {
        Trace("Too many failed logins",
              QString("Remote Address:%1;User=%2;Refused for %3 s")
                  .arg(OutsideField(m_state.VisitorAddress), OutsideField(userName))
                  .arg(ticket.WaitSeconds()),
              "Login");
    }
    m_state.SetPendingMessage(Text::TooManyLogins);
}

QString Logins::Decipher(const pages::Request& request, QStringView field) const
{
    return DecryptString(request.Form(field), m_state.user.SessionID());
}

void Logins::Trace(const QString& message, const QString& comment, const QString& operation) const
{
    WriteServerLog(m_state.app, operation, message, comment, LoginTraceType);
}

} // namespace vellum::webserver
