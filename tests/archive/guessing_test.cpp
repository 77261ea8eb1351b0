/*
 * Counts failed logins against a running archive: after five for one account from one address,
 * further ones are turned away for a while, even with the right password. LogIn makes one attempt
 * and returns the refusal's text or "in", and FailFiveTimes uses up the attempts that still get
 * the plain refusal. Tests move the fixture's clock instead of waiting. Others check that a name
 * without an account costs as much as a wrong password, and how the caller's address is found.
 */
#include "tests/archive/archive_test.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"
#include "archive/server/accounts.h"
#include "archive/server/server.h"
#include "archive/server/setup.h"

#include <QElapsedTimer>

#include <map>

namespace vellum::test {

namespace {

using protocol::Credentials;
using namespace std::chrono_literals;

// Calls straight onto the wire, each on behalf of an address when one is given.
class Guessing : public ArchiveTest
{
protected:
    QString LogIn(const QString& account, const QString& password, const QByteArray& visitor = {})
    {
        // The visitor is a setting that outlives the call, so the former one is put back. Attempt
        // returns the refusal instead of throwing it, so that happens after a failed login too.
        const auto former = std::exchange(protocol::CallsOnBehalfOf(), visitor);
        const auto error = Attempt([&] {
            m_channel.Send({TestArchive::Project, account, password}, protocol::LogIn());
        });
        protocol::CallsOnBehalfOf() = former;
        return error ? error->Description() : "in";
    }

    void FailFiveTimes(const QString& account, const QByteArray& visitor = {})
    {
        // The fifth failure still gets the plain answer, and the sixth attempt is the first to be
        // turned away. An ASSERT needs a function that returns void, which is why this one returns
        // nothing.
        for (int guess = 0; guess < 5; ++guess)
            ASSERT_EQ(LogIn(account, "wrong", visitor), "The user name or the password is wrong.") << guess;
    }

    protocol::Channel m_channel{protocol::ArchiveUrl(m_archive.ServerName())};
};

constexpr auto TooMany = "Too many logins have failed. Try again in 2 s.";

} // namespace

TEST_F(Guessing, FiveFailuresTurnThatAccountAwayFromThatAddress)
{
    FailFiveTimes("operator");
    EXPECT_EQ(LogIn("operator", TestArchive::Password), TooMany);
    EXPECT_EQ(LogIn("QRXSysAdmin", TestArchive::Password), "in") << "another account";

    m_clock.Advance(std::chrono::seconds(2));
    EXPECT_EQ(LogIn("operator", TestArchive::Password), "in");
    EXPECT_EQ(LogIn("operator", "wrong"), "The user name or the password is wrong.") << "the success cleared it";
}

TEST_F(Guessing, AnUnknownNameIsCountedAlike)
{
    FailFiveTimes("nobody");
    // Capitals make no new name, and a name without an account is locked like a real one, so the
    // answer does not tell which names exist.
    EXPECT_EQ(LogIn("NOBODY", TestArchive::Password), TooMany);
}

TEST_F(Guessing, APasswordThatWasCheckedBeforeIsNoGuess)
{
    FailFiveTimes("engineer");
    EXPECT_EQ(LogIn("engineer", TestArchive::Password), "in") << "the fixture's connection is logged in";
}

// At the cost of real passwords, the quickest of a few tries, since a busy machine only ever adds time. Each round
// tries every name once, so that a change of load between the names falls on them all.
TEST_F(Guessing, ARefusalTakesAsLongWhateverTheNameIs)
{
    m_archive.Execute("INSERT INTO accounts (name) VALUES ('nopassword')");
    // Stored at the same cost that the server below is given, so that checking this password and
    // refusing a name without one can be compared.
    archive::SetPassword(*archive::OpenArchive(m_archive.DatabasePath()), "operator", TestArchive::Password,
                         secrets::HashCost::Normal);
    const archive::Server server(m_archive.DatabasePath(), {}, secrets::HashCost::Normal);
    protocol::Channel channel(protocol::ArchiveUrl(server.Address().ToText()));
    const QString accounts[] = {"operator", "nobody", "nopassword"};
    std::map<QString, qint64> quickest;
    // Five rounds also keep each name at five failures. A sixth would be turned away by the count,
    // without the work that is being timed.
    for (int round = 0; round < 5; ++round) {
        for (const auto& account : accounts) {
            QElapsedTimer timer;
            timer.start();
            const auto error = Attempt([&] {
                channel.Send({TestArchive::Project, account, "wrong"}, protocol::LogIn());
            });
            const auto elapsed = timer.elapsed();
            // The first round has to set the value, since a new map entry is 0 and would stay the
            // smallest.
            quickest[account] = round == 0 ? elapsed : std::min(quickest[account], elapsed);
            EXPECT_TRUE(error && error->Is(ArchiveError::LoginRefused)) << account.toStdString();
        }
    }
    const auto wrongPassword = quickest["operator"];
    for (const auto* account : {"nobody", "nopassword"}) {
        const auto refused = quickest[account];
        // The bounds are wide because of the machine's load: if a wrong password takes 100 ms,
        // more than 50 and less than 300 will do.
        EXPECT_GT(refused, wrongPassword / 2) << account << " against " << wrongPassword << " ms";
        EXPECT_LT(refused, wrongPassword * 3) << account << " against " << wrongPassword << " ms";
    }
}

// The same without a clock: a name that no account has, or one without a password, needs a password check as much
// as a wrong password does, so while others hold every check, it is told that the archive is busy.
TEST_F(Guessing, AMadeUpNameWaitsForAPasswordCheckAsAWrongPasswordDoes)
{
    m_archive.Execute("INSERT INTO accounts (name) VALUES ('nopassword')");
    protocol::Channel impatient(protocol::ArchiveUrl(m_archive.ServerName()), protocol::DefaultTimeOut, 50ms);
    const auto logIn = [&](const QString& account) {
        const auto error = Attempt([&] {
            impatient.Send({TestArchive::Project, account, "wrong"}, protocol::LogIn());
        });
        return error ? error->Description() : "in";
    };
    const QString Busy = "The archive is checking other passwords. Try again.";
    {
        // Holds every password check until the block ends. The same three logins then get the
        // plain refusal, so it was the lack of a free check that made the archive busy.
        const secrets::HashSlotsTaken taken;
        for (const auto* account : {"operator", "nobody", "nopassword"})
            EXPECT_EQ(logIn(account), Busy) << account;
    }
    for (const auto* account : {"operator", "nobody", "nopassword"})
        EXPECT_EQ(logIn(account), "The user name or the password is wrong.") << account;
}

TEST_F(Guessing, OnlyATrustedProxyNamesItsVisitor)
{
    // Anybody else could name a new address for every guess.
    FailFiveTimes("operator", "192.0.2.1");
    // No proxy is trusted yet, so both addresses are ignored and the failures count against the
    // test's own.
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "192.0.2.2"), TooMany);

    m_archive.Execute("INSERT INTO settings VALUES ('trusted_proxies', '::1, 127.0.0.1')");
    // Long enough for the failures counted so far to lapse. Otherwise the next five would not get
    // the plain refusal.
    m_clock.Advance(std::chrono::minutes(15));
    FailFiveTimes("operator", "192.0.2.1");
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "192.0.2.1"), TooMany);
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "192.0.2.2"), "in") << "a user elsewhere is not locked out";
    EXPECT_EQ(LogIn("operator", TestArchive::Password), "in") << "nor the proxy itself";
}

TEST_F(Guessing, AnIPv6CallerIsCountedByItsSlash64)
{
    m_archive.Execute("INSERT INTO settings VALUES ('trusted_proxies', '::1, 127.0.0.1')");
    for (int guess = 1; guess <= 5; ++guess)
        LogIn("operator", "wrong", "2001:db8:1:2::" + QByteArray::number(guess));
    // This address shares the first 64 bits, 2001:db8:1:2, with the five guesses, while the one
    // below differs in the fourth group.
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "2001:db8:1:2:ffff::9"), TooMany);
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "2001:db8:1:3::1"), "in");
}

TEST_F(Guessing, NoAccountHasALongerNameThanTheLongest)
{
    // The letter takes two bytes in UTF-8, so the limit must count characters and not bytes for
    // this name to fit.
    const QString longest(protocol::LongestAccountName, u'ü');
    m_archive.Execute(QString("INSERT INTO accounts (name) VALUES ('%1')").arg(longest));
    EXPECT_TRUE(Raises(ArchiveError::StoreFailed,
                       [&] { m_archive.Execute(QString("INSERT INTO accounts (name) VALUES ('%1x')").arg(longest)); }));
    EXPECT_TRUE(Raises(ArchiveError::StoreFailed, [&] {
        m_archive.Execute(QString("UPDATE accounts SET name = '%1x' WHERE name = 'operator'").arg(longest));
    }));

    // Refused before any look-up, and not counted, since it costs nothing.
    for (int guess = 0; guess < 6; ++guess)
        EXPECT_EQ(LogIn(longest + 'x', "wrong"), "The user name or the password is wrong.");
}

} // namespace vellum::test
