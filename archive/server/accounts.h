// Users, their groups and their passwords.
#pragma once

#include "archive/protocol/calls.h"
#include "archive/server/caller.h"
#include "archive/server/capacity.h"
#include "archive/server/check_order.h"
#include "platform/core/error.h"
#include "platform/core/login_throttle.h"
#include "platform/secrets/secrets.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace vellum::archive {

// The group that every user is in without being listed.
inline constexpr int EveryoneID = 1;

// The project's name as the archive spells it. Raises UnknownProject when it is another.
QString RequireProject(Database& database, const QString& project);

// What a login keeps while it waits for its turn to check a password, between the times that it is asked.
class PasswordCheck
{
public:
    PasswordCheck() = default;
    Q_DISABLE_COPY_MOVE(PasswordCheck)

    // Begun and not yet decided.
    bool Waits() const { return m_begun && !m_decided; }

private:
    friend class Authenticator;
    void Begin(QString key, QString from, int accountId, QByteArray hash, QString password);

    bool m_begun = false;
    bool m_decided = false;
    std::chrono::steady_clock::time_point m_since;
    QString m_key;
    QString m_from;
    int m_accountId = 0;
    QByteArray m_hash; // empty when there is no account or no password
    QString m_password;
    std::unique_ptr<LoginTicket> m_ticket;    // once the throttle lets it check
    std::unique_ptr<CheckOrder::Turn> m_turn; // after the ticket, and given back first
};

// What a call keeps while it waits for its turn to make a hash, between the times that it is asked.
class HashTurn
{
public:
    HashTurn() = default;
    Q_DISABLE_COPY_MOVE(HashTurn)

private:
    friend class Authenticator;
    std::unique_ptr<CheckOrder::Turn> m_turn;
    std::optional<QByteArray> m_made; // once made, so that a wait for the store after it costs no second hash
};

// Checks the credentials of every call, but pays for Argon2id only when it has not seen them before. A name that no
// account has, and an account without a password, cost a check of a hash made at `cost` all the same, so that the time
// of a refusal gives no name away. Counts the failures of each account at each calling address, and refuses that pair
// for a while when too many failed, as LoginThrottle says. For any thread.
class Authenticator
{
public:
    explicit Authenticator(secrets::HashCost cost);

    // Raises LoginRefused alike for an unknown account and a wrong password, and when the pair is refused for now.
    // While it waits to check a password, it gives the store back to the pool and takes it again after. It waits with
    // no thread: it raises http::AskAgainLater, and `check` keeps its place until GoOn is called. A caller with a turn
    // deadline hears Busy when the throttle has not let it check by then, and every caller hears ChecksCrowded when
    // CheckOrder puts others first. A password that was accepted before waits for neither.
    Caller Authenticate(StorePool::Lease& store, const protocol::Credentials& credentials, const QString& from,
                        std::optional<Deadline> turnDeadline, PasswordCheck& check);

    // Goes on with a check that waits, before its call takes a store connection again, and raises as Authenticate
    // does. Once it is accepted, Authenticate finds the password remembered.
    void GoOn(PasswordCheck& check, std::optional<Deadline> turnDeadline);

    // False when the old password is wrong or the new one is not accepted. Checking the old one and hashing the new
    // take one of the few slots that the password checks share, so the change waits for its turn among them as a
    // login does: with no store connection and no thread, keeping its place in `turn`, and no longer than its caller
    // would. A wrong old password counts against the calling address as a failed login does.
    bool ChangePassword(StorePool::Lease& store, const Caller& caller, const protocol::ChangePassword& call,
                        const QString& from, std::optional<Deadline> turnDeadline, HashTurn& turn,
                        secrets::HashCost cost);

private:
    bool IsRemembered(int accountId, const QByteArray& hash, const QString& password);
    bool Verify(int accountId, const QByteArray& hash, const QString& password);

    const QByteArray m_key = secrets::RandomToken();
    const QByteArray m_dummyHash; // of a password that nobody knows
    std::mutex m_mutex;
    QHash<int, QByteArray> m_verified; // covers the hash too, so a changed password ends the old one at once
    LoginThrottle m_throttle;
    CheckOrder m_checks;
};

// Only an administrator may ask about others.
protocol::UserRecord ReadUser(Database& database, const Caller& caller, const QString& key);

// Raises for an unknown user or a password that is not accepted.
void SetPassword(Database& database, const QString& userName, const QString& password, secrets::HashCost cost);

} // namespace vellum::archive
