#include "webserver/login/logins.h"

#include "platform/core/error.h"
#include "platform/http/ask_again.h"
#include "platform/http/client_address.h"
#include "platform/pages/ask_again_when.h"
#include "webserver/login/cipher.h"
#include "webserver/login/visitor_throttle.h"
#include "webserver/services/log.h"
#include "webserver/services/portal_lookups.h"
#include "webserver/services/trace.h"

namespace vellum::webserver {
namespace {

constexpr qint32 LoginTraceType = 2;

// One computer usually holds a whole IPv6 /64, and must not count as billions of visitors.
QString ThrottleKey(const QString& address)
{
    return QString::fromLatin1(http::AddressKey(address.toLatin1()));
}

// How often a login that waits for its turn is tried again. Not less often the longer it waits: a crowd that came
// together asks together, and a turn that comes free between its rounds would stay free until the next.
constexpr auto TurnRound = std::chrono::milliseconds(100);

// Its turn at the throttle of its address, or, when others hold the checks that the address may have at once, either
// the wait for it (with no thread, while the queue's time lasts) or the crowded ticket.
class Turn
{
public:
    Turn(const AppFolder& app, const QString& address, const pages::Request& request)
        : m_throttle(VisitorThrottle(app))
        , m_ticket(m_throttle, address, request.Arrived() ? std::optional(Clock::now()) : std::nullopt)
    {
        const auto arrived = request.Arrived();
        if (!m_ticket.Crowded() || !arrived || Clock::now() >= *arrived + m_throttle.Limits().longestQueue)
            return;
        // Until a check of its address ends, or its time is up, asking it again is only a look at the throttle.
        pages::AskAgainWhen later;
        later.delay = TurnRound;
        later.worthAsking = [&throttle = m_throttle, address, due = *arrived + m_throttle.Limits().longestQueue] {
            return Clock::now() >= due || !throttle.WouldWait(address);
        };
        throw later;
    }

    LoginTicket& Ticket() { return m_ticket; }

private:
    using Clock = std::chrono::steady_clock;

    LoginThrottle& m_throttle;
    LoginTicket m_ticket;
};

} // namespace

Logins::Logins(PageState& state)
    : m_state(state)
{
}

bool Logins::LogInAutomatically(const Credentials& credentials, const pages::Request& request,
                                pages::Response& response)
{
    // When a cookie's login fails, the Login page asks for the name and password again. A group login that fails has
    // a page of its own, which says why in the words of the login form.
    const bool group = m_state.GroupLoginRequest;
    Turn turn(m_state.app, ThrottleKey(m_state.VisitorAddress), request);
    auto& ticket = turn.Ticket();
    if (!ticket.Admitted()) {
        // The cookie may well be right, and is kept for when the address is let in again.
        m_state.user.ForgetUser();
        TurnAway(ticket, credentials.userName);
        // Busy is no failure of the cookie or the group login, and is told as it is.
        if (ticket.Crowded())
            m_state.SetPendingMessage(Text::ArchiveBusy);
        return false;
    }
    const auto record = StartRecord(credentials.userName);
    const PortalVisitor visitor(m_state.VisitorAddress);
    std::optional<Connection> connection; // none when the archive was not asked
    if (!IsPossibleUserName(credentials.userName)) {
        ticket.Failed();
        Fail("The user name is too long", LoginLog::Failure::Unchecked);
    } else if ((connection = ConnectUser(credentials, ticket)) == Connection::LoggedIn && Admit(credentials)) {
        if (m_state.user.IsLoggedIn()) {
            ticket.Succeeded();
            m_record->succeeded = true;
            if (group)
                TraceLogin();
        } else {
            ticket.Failed();
            Fail("The archive gave no user for that name and password", LoginLog::Failure::Checked);
        }
        return true;
    }
    m_state.user.ForgetUser();
    // Nothing was said against the cookie, which is kept for when the archive has time.
    if (connection == Connection::Busy) {
        m_state.SetPendingMessage(Text::ArchiveBusy);
        return false;
    }
    const auto why = !connection                       ? Text::LoginRefused
                   : connection == Connection::Refused ? Text::PortalLoginFailed
                                                       : Text::CouldNotConnect;
    m_state.SetPendingMessage(group ? why : Text::LoginRefused);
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
    // Its password was enciphered with the key of a session that has ended, so it cannot be read, and is no guess.
    if (user.IsNew()) {
        m_state.SetPendingMessage(Text::FormExpired);
        return false;
    }

    m_state.PendingMessage.clear();
    m_state.VisitorAddress = request.ClientAddress(m_state.settings.TrustedProxies);
    Turn turn(m_state.app, ThrottleKey(m_state.VisitorAddress), request);
    auto& ticket = turn.Ticket();
    if (!ticket.Admitted()) {
        TurnAway(ticket, credentials.userName);
        if (ticket.Crowded())
            m_state.SetPendingMessage(Text::ArchiveBusy);
        return false;
    }
    const auto record = StartRecord(credentials.userName);
    Trace("Result from Setting Connection", "User=" + OutsideField(credentials.userName));
    if (!IsPossibleUserName(credentials.userName)) {
        ticket.Failed();
        Fail("The user name is too long", LoginLog::Failure::Unchecked);
        m_state.SetPendingMessage(Text::LoginRefused);
        return false;
    }
    const PortalVisitor visitor(m_state.VisitorAddress);
    const auto couldNotConnect = [&] {
        m_portal.reset();
        m_state.PendingMessage += u' ' + m_state.texts[Text::CouldNotConnect];
        return false;
    };
    const auto connection = ConnectUser(credentials, ticket);
    if (connection != Connection::LoggedIn) {
        Trace("After connecting to Vellum Web Portal", "Connected to Vellum Web Portal unsuccessfully");
        // The archive answered: it is there, and only the name or the password is in doubt.
        if (connection == Connection::Refused) {
            m_portal.reset();
            return false;
        }
        // It is there too, and only checking the logins of others. Told as much, the user tries again in a moment
        // rather than call for help.
        if (connection == Connection::Busy) {
            m_portal.reset();
            m_state.SetPendingMessage(Text::ArchiveBusy);
            return false;
        }
        return couldNotConnect();
    }

    Trace("After connecting to Vellum Web Portal", "Connected to Vellum Web Portal successfully");
    if (!Admit(credentials))
        return couldNotConnect();
    Trace("After getting the userid", "userid = " + user.UserID());
    if (!user.IsLoggedIn()) {
        ticket.Failed();
        Fail("The archive gave no user for that name and password", LoginLog::Failure::Checked);
        m_state.SetPendingMessage(Text::LoginRefused);
        return false;
    }
    ticket.Succeeded();
    if (!CompleteFormLogin(form, request, response))
        return couldNotConnect();
    m_record->succeeded = true;
    return true;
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
        Fail(error->Description());
        return false;
    }
    user.SetUserGroup(group);
    Trace("Before LogInData.LogInWithCookie", "UserGroup='" + user.UserGroup());
    if (form.LogInWithCookie) {
        Trace("After checking LogInData.LogInWithCookie", "Cookie enabled");
        WriteLoginCookie(response, form.credentials, m_state.settings.LoginCookieKey);
    }
    TraceLogin();
    return true;
}

void Logins::TraceLogin()
{
    Trace(OutsideField(m_state.user.UserName()) + " logged in",
          "Remote Address:" + OutsideField(m_state.VisitorAddress), "Login");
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

Logins::Connection Logins::ConnectUser(const Credentials& credentials, LoginTicket& ticket)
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
        if (IsBusy(*error)) {
            Fail(error->Description(), LoginLog::Failure::Busy);
            return Connection::Busy;
        }
        // The project may have moved, or the archive may have restarted elsewhere.
        ForgetRegisteredServer(archive.server, archive.project);
        Fail(error->Description());
        return Connection::Unreachable;
    }

    Trace(QString("User=%1;Server=%2;Project=%3;Connected=%4")
              .arg(OutsideField(credentials.userName), m_state.user.Server(), m_state.user.Project(),
                   QString::number(static_cast<int>(status))),
          "2");
    if (status != LoginStatus::LoggedIn) {
        ticket.Failed();
        Fail(m_portal->Refusal(),
             IsThrottled(m_portal->Refusal()) ? LoginLog::Failure::Unchecked : LoginLog::Failure::Checked);
        m_state.SetPendingMessage(Text::PortalLoginFailed);
        return Connection::Refused;
    }
    return Connection::LoggedIn;
}

bool Logins::Admit(const Credentials& credentials)
{
    auto& user = m_state.user;
    int id = 0;
    if (const auto error = Attempt([&] { id = m_portal->GetUserID(credentials.userName, credentials.password); })) {
        user.ForgetUser();
        Fail(error->Description());
        return false;
    }
    user.SetUserID(id);
    if (user.IsLoggedIn()) {
        user.SetUserName(credentials.userName);
        user.SetUserPassword(credentials.password);
    }
    return true;
}

Logins::RecordScope Logins::StartRecord(const QString& userName)
{
    m_record = Record{.userName = userName};
    return RecordScope(*this);
}

// Whatever the visitor is told, the log says what went wrong, and where the visitor was. It may run as a failure
// unwinds the login, and must not throw then.
void Logins::FinishRecord() noexcept
{
    if (const auto error = Attempt([this] { WriteRecord(*std::exchange(m_record, std::nullopt)); }))
        ReportEvent({ComponentName, EventType::Error, "A login could not be logged: " + error->Description()});
}

void Logins::WriteRecord(Record record)
{
    auto& log = LoginLogOf(m_state.app);
    const auto& address = m_state.VisitorAddress;
    if (record.succeeded) {
        log.Succeeded(ThrottleKey(address), record.userName, record.lines);
        return;
    }
    const LogLine line{
        "Login", OutsideField(record.userName) + " could not log in",
        QString("Remote Address:%1;%2")
            .arg(OutsideField(address), record.failure.isEmpty() ? "The login did not finish" : record.failure)};
    // Tried again and again by a user who only waits for a turn, it says no more than that line once a minute.
    if (record.kind == LoginLog::Failure::Busy) {
        log.Busy(ThrottleKey(address), record.userName, line);
        return;
    }
    record.lines.push_back(line);
    log.Failed(ThrottleKey(address), record.kind, record.lines);
}

void Logins::Fail(const QString& reason, LoginLog::Failure kind)
{
    if (m_record && m_record->failure.isEmpty()) {
        m_record->failure = reason;
        m_record->kind = kind;
    }
}

// Asks no archive. The first refusal of a row is logged, and the others would only fill the log. A login that did not
// get its turn in a crowd is no refusal, and is logged as one turned away while others were checked.
void Logins::TurnAway(const LoginTicket& ticket, const QString& userName)
{
    if (ticket.Crowded()) {
        const LogLine line{"Login", OutsideField(userName) + " could not log in",
                           QString("Remote Address:%1;Too many logins from that address waited their turn")
                               .arg(OutsideField(m_state.VisitorAddress))};
        LoginLogOf(m_state.app).Busy(ThrottleKey(m_state.VisitorAddress), userName, line);
        return;
    }
    const LogLine line{"Login", "Too many failed logins",
                       QString("Remote Address:%1;User=%2;Refused for %3 s")
                           .arg(OutsideField(m_state.VisitorAddress), OutsideField(userName))
                           .arg(ticket.WaitSeconds())};
    LoginLogOf(m_state.app).Refused(ThrottleKey(m_state.VisitorAddress), ticket.FirstRefusal(), line);
    m_state.SetPendingMessage(Text::TooManyLogins);
}

QString Logins::Decipher(const pages::Request& request, QStringView field) const
{
    return DecryptString(request.Form(field), m_state.user.SessionID());
}

void Logins::Trace(const QString& message, const QString& comment, const QString& operation)
{
    if (m_record)
        m_record->lines.push_back({operation, message, comment});
    else
        WriteServerLog(m_state.app, operation, message, comment, LoginTraceType);
}

} // namespace vellum::webserver
