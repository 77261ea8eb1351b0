// The portal data object: what the page server asks of the archive. Each object is for one thread at a time, and every
// call raises when the archive cannot be reached.
#pragma once

#include "platform/core/error.h"
#include "platform/core/recordset.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace vellum {

namespace protocol {
class Channel;
}

struct PortalLogin;

// How the portal's calls for one request of the page server wait. A call waits for its answer up to the time-out, which
// is meant for an archive that is stuck, and once one has timed out, the request's later calls fail at once. Waiting
// a turn in a crowd is not being stuck: few calls of the whole page server are at the archive at once, and one that
// waits for its turn gives up only when the archive has answered nothing for as long as the time-out; and a crowded
// archive answers Busy rather than keep a call waiting long for its turn, and such a call is made again for as long as
// the patience of the request lasts. Without patience, Busy reaches the caller at once, and a call waits for its turn
// as long as the archive lets it. For one thread at a time.
class PortalCalls
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeOut = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds DefaultPatience = std::chrono::minutes(2);

    explicit PortalCalls(std::chrono::milliseconds timeOut = DefaultTimeOut,
                         std::chrono::milliseconds patience = std::chrono::milliseconds::zero());

    std::chrono::milliseconds TimeOut() const { return m_timeOut; }
    // The calls of the whole process that wait for their turn at the archive. Past a few, a call fails at once as
    // one that timed out, since each holds a thread.
    static int WaitingForATurn();
    // The calls after this belong to another request, which may wait afresh.
    void BeginRequest();

    // How the portal's objects make a call. Raises TimedOut at once after an earlier time-out of the request, and
    // otherwise what the last try raised.
    void Run(const QString& url, const std::function<void(protocol::Channel&)>& call);

private:
    std::chrono::milliseconds m_timeOut;
    std::chrono::milliseconds m_patience;
    QDeadlineTimer m_patienceLeft;
    bool m_timedOut = false;
};

using PortalCallsPtr = std::shared_ptr<PortalCalls>;

enum class LoginStatus { Refused = 0, LoggedIn = 1 };

// False for a name that no account can have: the archive refuses it without checking a password.
bool IsPossibleUserName(const QString& name);

// True when the archive put the password checks of others first. It was found where it was asked, then.
bool IsCrowdedOut(const Error& error);
// True when the archive was found, and was too busy to answer in time: crowded out, or still busy after every try.
bool IsBusy(const Error& error);
// True when the archive's refusal of a login checked no password, since too many had failed.
bool IsThrottled(const QString& refusal);

// While one lives, the portal's calls on this thread are made on behalf of the visitor at that address. The archive
// believes it only from a page server that it trusts, and counts failed logins by it.
class PortalVisitor
{
public:
    explicit PortalVisitor(const QString& address);
    ~PortalVisitor();
    Q_DISABLE_COPY_MOVE(PortalVisitor)

private:
    QByteArray m_previous;
};

class QRXUser
{
public:
    QRXUser(std::shared_ptr<PortalLogin> login, int id, QStringList groups);

    // False when the old password is wrong or the new one is not accepted.
    bool ChangePassword(const QString& oldPassword, const QString& newPassword);
    QStringList Groups(); // "Everyone" among them

private:
    std::shared_ptr<PortalLogin> m_login;
    int m_id;
    QStringList m_groups;
};

class QRXUsers
{
public:
    explicit QRXUsers(std::shared_ptr<PortalLogin> login);

    // The key is the user's name or ID. Raises for an unknown user, and for another user unless an administrator asks.
    QRXUser Item(const QString& key, int reserved = 0);

private:
    std::shared_ptr<PortalLogin> m_login;
};

class QRXData
{
public:
    explicit QRXData(PortalCallsPtr calls = std::make_shared<PortalCalls>());

    // `server` is what ResolveServer gave, or a computer's name with or without "\Quorix". A refusal leaves an
    // earlier login as it was.
    LoginStatus Login(const QString& server, const QString& database, int reserved, const QString& userName,
                      const QString& password);
    // Why the archive refused the last Login, in its own words: a wrong name or password, or too many failures.
    const QString& Refusal() const { return m_refusal; }
    // 0 when not logged in, -1 when the name or the password is wrong.
    int GetUserID(const QString& userName, const QString& password);
    QRXUsers Users(); // raises when not logged in

private:
    PortalCallsPtr m_calls;
    std::shared_ptr<PortalLogin> m_login;
    QString m_refusal;
};

class QRXServerData
{
public:
    struct ResolvedServer
    {
        QString server;
        QString database;
    };

    // A computer's name, "host:port" or a URL.
    explicit QRXServerData(const QString& computer, PortalCallsPtr calls = std::make_shared<PortalCalls>());

    // Raises for an unknown project.
    ResolvedServer ResolveServer(const QString& project);

    // `credentials` is "project,account,0,password". The request has the fields "AttribID", "Alias", "ParamName",
    // "ParamValue" and "ArrayIndex". Merged, the answer is one record set of "DateTime" and a field for each attribute.
    std::vector<RecordsetPtr> RequestData(const QString& credentials, bool mergeResults, const Recordset& request);

private:
    QString m_computer;
    PortalCallsPtr m_calls;
};

} // namespace vellum
