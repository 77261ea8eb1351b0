/*
 * Looks up users, checks their passwords and changes them. Authenticate admits a remembered
 * password at once; otherwise it fills a PasswordCheck and GoOn takes that through the throttle,
 * then through a turn in CheckOrder, then to the hash. A wait ends the call with an exception, and
 * the same PasswordCheck or HashTurn must come back with the next attempt to keep its place.
 * Logins and password changes share the turns and the map of verified fingerprints, which a mutex
 * guards.
 */
#include "archive/server/accounts.h"

#include "archive/protocol/failure.h"
#include "platform/core/outside_text.h"
#include "platform/http/ask_again.h"

namespace vellum::archive {

using protocol::Failure;

namespace {

constexpr qsizetype LongestPassword = 1024;

struct StoredUser
{
    int id;
    QString name;
    bool isAdministrator;
    QByteArray passwordHash;
};

// The type of the argument picks the column: text is compared with names, anything else with IDs.
// Groups are left out, so no login or password change can act on one.
std::optional<StoredUser> FindUser(Database& database, const Variant& nameOrId)
{
    auto row = database.Select(
        nameOrId.IsText()
            ? "SELECT id, name, is_administrator, password_hash FROM accounts WHERE NOT is_group AND name = ?"
            : "SELECT id, name, is_administrator, password_hash FROM accounts WHERE NOT is_group AND id = ?",
        nameOrId);
    if (!row.Next())
        return std::nullopt;
    return StoredUser{row.Int(0), row.Text(1), row.Flag(2), row.Bytes(3)};
}

// Follows direct memberships only: a group that is itself listed in another group does not bring
// that one along.
QStringList GroupsOf(Database& database, int userId)
{
    QStringList groups;
    auto row = database.Select("SELECT name FROM accounts WHERE is_group AND (id = ? OR id IN "
                               "(SELECT group_id FROM memberships WHERE account_id = ?)) ORDER BY id",
                               EveryoneID, userId);
    while (row.Next())
        groups << row.Text(0);
    return groups;
}

bool IsAcceptable(const QString& password)
{
    return !password.isEmpty() && password.size() <= LongestPassword;
}

Error Refused()
{
    return Failure(ArchiveError::LoginRefused, "The user name or the password is wrong.");
}

Error Busy()
{
    return Failure(ArchiveError::Busy, "The archive is checking other passwords. Try again.");
}

Error ChecksCrowded()
{
    return Failure(ArchiveError::ChecksCrowded,
                   "The archive is checking passwords from addresses that have tried fewer. Try again later.");
}

Error UnknownUser(const QString& key)
{
    return Failure(ArchiveError::NotFound, QString("There is no user '%1'.").arg(OutsideField(key)));
}

// The rights are tested before the existence, so a caller who is no administrator gets the same
// AccessDenied for a foreign user and for one that does not exist.
StoredUser RequireOwnOrAdministered(const std::optional<StoredUser>& user, const Caller& caller, const QString& key)
{
    if (!caller.isAdministrator && (!user || user->id != caller.id))
        throw Failure(ArchiveError::AccessDenied, "Only an administrator may look after other users.");
    if (!user)
        throw UnknownUser(key);
    return *user;
}

} // namespace

// Starts afresh even when an earlier check was decided. The old turn goes before the old ticket,
// the same order in which GoOn finishes with them.
void PasswordCheck::Begin(QString key, QString from, int accountId, QByteArray hash, QString password)
{
    m_turn.reset();
    m_ticket.reset();
    m_begun = true;
    m_decided = false;
    // The time in the queue counts from here, not from each new attempt, so asking again does not
    // extend it.
    m_since = std::chrono::steady_clock::now();
    m_key = std::move(key);
    m_from = std::move(from);
    m_accountId = accountId;
    m_hash = std::move(hash);
    m_password = std::move(password);
}

// Compares without regard to case but returns the stored spelling: a request for 'PLANT' finds
// 'Plant' and gets 'Plant' back. A missing setting raises as a wrong name does.
QString RequireProject(Database& database, const QString& project)
{
    auto row = database.Select("SELECT value FROM settings WHERE name = 'project'");
    if (!row.Next() || row.Text(0).compare(project, Qt::CaseInsensitive) != 0)
        throw Failure(ArchiveError::UnknownProject,
                      QString("The archive has no project '%1'.").arg(OutsideField(project)));
    return row.Text(0);
}

Authenticator::Authenticator(secrets::HashCost cost)
    : m_dummyHash(secrets::HashPassword(QString::fromLatin1(secrets::RandomToken()), cost))
{
}

Caller Authenticator::Authenticate(StorePool::Lease& store, const protocol::Credentials& credentials,
                                   const QString& from, std::optional<Deadline> turnDeadline, PasswordCheck& check)
{
    RequireProject(*store, credentials.project);
    if (!protocol::IsPossibleAccountName(credentials.account))
        throw Refused();
    const auto user = FindUser(*store, credentials.account);
    // Reads the groups from the store, so it must run while the lease holds a connection, and it
    // needs a user that was found.
    const auto admit = [&] { return Caller{user->id, user->name, user->isAdministrator, GroupsOf(*store, user->id)}; };
    const bool hasPassword = user && !user->passwordHash.isEmpty();
    // What was checked before is no guess. Like the answers, the count makes no difference between known and unknown
    // names, so that it gives none away.
    const auto key = from + u'\n' + credentials.account.toCaseFolded();
    // This comes before the throttle, so a remembered password gets in even while its address and
    // account are being refused, and it wipes their failures.
    if (hasPassword && IsRemembered(user->id, user->passwordHash, credentials.password)) {
        m_throttle.Clear(key);
        return admit();
    }
    // A crowd of first logins waits for the few password checks that may run at once. Meanwhile the store serves the
    // calls that need no check.
    store.Return();
    // A check that already waits is not begun again, since that would drop its ticket and turn and
    // send it to the back. An unknown user and one without a password both go in with an empty
    // hash, which GoOn can only refuse.
    if (!check.Waits())
        check.Begin(key, from, user ? user->id : 0, hasPassword ? user->passwordHash : QByteArray(),
                    credentials.password);
    GoOn(check, turnDeadline);
    // When this finds the pool busy, the check is remembered, and the next try costs none.
    store.Renew();
    return admit();
}

// Each stage leaves its result in the check, so a repeated call skips what is done. The ticket
// comes first so that a pair the throttle refuses never takes up a turn.
void Authenticator::GoOn(PasswordCheck& check, std::optional<Deadline> turnDeadline)
{
    if (!check.Waits())
        return;
    if (!check.m_ticket) {
        // Asked without waiting, since the wait is spent with no thread.
        auto ticket = std::make_unique<LoginTicket>(m_throttle, check.m_key, std::chrono::steady_clock::now());
        if (ticket->Crowded()) {
            const auto now = std::chrono::steady_clock::now();
            // Without a turn deadline only longestQueue ends the wait; with one, whichever comes
            // first does.
            if ((turnDeadline && now >= *turnDeadline) || now >= check.m_since + m_throttle.Limits().longestQueue)
                throw Busy();
            throw http::AskAgainLater::InLine(check.m_since, false);
        }
        if (!ticket->Admitted()) {
            throw Failure(ArchiveError::LoginRefused,
                          QString("%1 Try again in %2 s.").arg(protocol::ThrottledLogin).arg(ticket->WaitSeconds()));
        }
        check.m_ticket = std::move(ticket);
    }
    // Guesses from elsewhere, however many, wait behind a first login from an address that has not failed.
    if (!check.m_turn)
        check.m_turn = std::make_unique<CheckOrder::Turn>(m_checks, check.m_from, turnDeadline);
    const auto outcome = check.m_turn->What();
    if (outcome == CheckOrder::Outcome::Crowded)
        throw ChecksCrowded();
    if (outcome == CheckOrder::Outcome::Late)
        throw Busy();
    // Set before the slow hash, so the check no longer waits whatever the result, and a later
    // Authenticate with the same object begins a new one.
    check.m_decided = true;
    // Without an account to check against, the dummy hash costs what a wrong password costs.
    const bool accepted = check.m_hash.isEmpty() ? (secrets::VerifyPassword(m_dummyHash, check.m_password), false)
                                                 : Verify(check.m_accountId, check.m_hash, check.m_password);
    if (!accepted) {
        // The turn and the ticket keep separate counts, so both must hear of the failure. The turn
        // must hear before it is reset.
        check.m_turn->Failed();
        check.m_turn.reset();
        check.m_ticket->Failed();
        throw Refused();
    }
    // Frees the slot for the next check before the throttle is told.
    check.m_turn.reset();
    check.m_ticket->Succeeded();
}

bool Authenticator::IsRemembered(int accountId, const QByteArray& hash, const QString& password)
{
    const auto fingerprint = secrets::Fingerprint(m_key, hash + '\n' + password.toUtf8());
    const std::lock_guard lock(m_mutex);
    return m_verified.value(accountId) == fingerprint;
}

bool Authenticator::Verify(int accountId, const QByteArray& hash, const QString& password)
{
    const auto fingerprint = secrets::Fingerprint(m_key, hash + '\n' + password.toUtf8());
    // Another call may have verified the same password while this one waited. The lock ends with
    // this if statement, so the slow check below runs without it and the second lock cannot
    // deadlock.
    if (const std::lock_guard lock(m_mutex); m_verified.value(accountId) == fingerprint)
        return true;
    if (!secrets::VerifyPassword(hash, password))
        return false;
    const std::lock_guard lock(m_mutex);
    // Each account has one entry, so a newer fingerprint replaces the older.
    m_verified.insert(accountId, fingerprint);
    return true;
}

protocol::UserRecord ReadUser(Database& database, const Caller& caller, const QString& key)
{
    // The caller's own ID comes first, in case somebody's name is that number.
    auto found = key == QString::number(caller.id) ? FindUser(database, caller.id) : FindUser(database, key);
    // A key is tried as a name before it is tried as a number: '12' finds the user named '12' if
    // there is one, and otherwise the user with ID 12.
    if (!found)
        found = FindUser(database, key.toInt());
    const auto user = RequireOwnOrAdministered(found, caller, key);
    const auto groups = GroupsOf(database, user.id);
    return {user.id, user.name, {groups.begin(), groups.end()}};
}

// May be called several times for one change. The user and the caller's rights are read anew each
// time, while `turn` carries the progress, so it must belong to the same call. Administrators need
// the user's old password too.
bool Authenticator::ChangePassword(StorePool::Lease& store, const Caller& caller, const protocol::ChangePassword& call,
                                   const QString& from, std::optional<Deadline> turnDeadline, HashTurn& turn,
                                   secrets::HashCost cost)
{
    const auto user = RequireOwnOrAdministered(FindUser(*store, call.userId), caller, QString::number(call.userId));
    if (!IsAcceptable(call.newPassword))
        return false;
    // When Renew below raises because the pool is busy, the hash is already kept, and the next
    // attempt goes straight to the update.
    if (!turn.m_made) {
        store.Return();
        if (!turn.m_turn)
            turn.m_turn = std::make_unique<CheckOrder::Turn>(m_checks, from, turnDeadline);
        const auto outcome = turn.m_turn->What();
        if (outcome == CheckOrder::Outcome::Crowded)
            throw ChecksCrowded();
        if (outcome == CheckOrder::Outcome::Late)
            throw Busy();
        if (!Verify(user.id, user.passwordHash, call.oldPassword)) {
            turn.m_turn->Failed();
            turn.m_turn.reset();
            return false;
        }
        turn.m_made = secrets::HashPassword(call.newPassword, cost);
        // The slot is given back before the wait for a connection, so that a busy pool does not
        // hold up other password checks.
        turn.m_turn.reset();
        store.Renew();
    }
    (*store).Run("UPDATE accounts SET password_hash = ? WHERE id = ?", QString::fromLatin1(*turn.m_made), user.id);
    return true;
}

// Asks for no old password and takes no turn: the hash is made at once, on the caller's thread and
// with its connection in use.
void SetPassword(Database& database, const QString& userName, const QString& password, secrets::HashCost cost)
{
    const auto user = FindUser(database, userName);
    if (!user)
        throw UnknownUser(userName);
    if (!IsAcceptable(password))
        throw Failure(ArchiveError::BadRequest, QString("A password has 1 to %1 characters.").arg(LongestPassword));
    database.Run("UPDATE accounts SET password_hash = ? WHERE id = ?",
                 QString::fromLatin1(secrets::HashPassword(password, cost)), user->id);
}

} // namespace vellum::archive
