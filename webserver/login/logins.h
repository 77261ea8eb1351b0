// Logs one session in to the archive and out again, and changes its user's password.
#pragma once

#include "archive/portal/portal.h"
#include "platform/core/error.h"
#include "platform/core/login_throttle.h"
#include "webserver/application/page_state.h"
#include "webserver/login/automatic_login.h"
#include "webserver/services/login_log.h"

#include <optional>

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

    enum class Connection { LoggedIn, Refused, Busy, Unreachable };
    // The lines of the login under way, written together once it is known how it went.
    struct Record
    {
        QString userName;
        std::vector<LogLine> lines;
        QString failure; // the first reason given
        LoginLog::Failure kind = LoginLog::Failure::Unanswered;
        bool succeeded = false;
    };

    Connection ConnectUser(const Credentials& credentials, LoginTicket& ticket);
    // False when the archive could not be asked. Then nobody is logged in.
    bool Admit(const Credentials& credentials);
    void TurnAway(const LoginTicket& ticket, const QString& userName);
    bool CompleteFormLogin(const LogInData& form, const pages::Request& request, pages::Response& response);
    // The line that says who logged in from where.
    void TraceLogin();
    // While it lives, the lines are held in the record; then they are written.
    class RecordScope
    {
    public:
        explicit RecordScope(Logins& logins)
            : m_logins(logins)
        {
        }
        ~RecordScope() { m_logins.FinishRecord(); }
        Q_DISABLE_COPY_MOVE(RecordScope)

    private:
        Logins& m_logins;
    };
    [[nodiscard]] RecordScope StartRecord(const QString& userName);
    void FinishRecord() noexcept;
    void WriteRecord(Record record);
    void Fail(const QString& reason, LoginLog::Failure kind = LoginLog::Failure::Unanswered);
    QString Decipher(const pages::Request& request, QStringView field) const;
    void Trace(const QString& message, const QString& comment, const QString& operation = "Login Details");

    PageState& m_state;
    QString m_resolvedServer;
    QString m_resolvedDatabase;
    std::unique_ptr<QRXData> m_portal;
    std::optional<Record> m_record;
};

} // namespace vellum::webserver
