#include "tests/archive/archive_test.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"
#include "archive/server/accounts.h"
#include "archive/server/server.h"
#include "archive/server/setup.h"

#include <QElapsedTimer>

namespace vellum::test {

namespace {

using protocol::Credentials;

// Calls straight onto the wire, each on behalf of an address when one is given.
class Guessing : public ArchiveTest
{
protected:
    QString LogIn(const QString& account, const QString& password, const QByteArray& visitor = {})
    {
        const auto former = std::exchange(protocol::CallsOnBehalfOf(), visitor);
        const auto error = Attempt([&] {
            m_channel.Send({TestArchive::Project, account, password}, protocol::LogIn());
        });
        protocol::CallsOnBehalfOf() = former;
        return error ? error->Description() : "in";
    }

    void FailFiveTimes(const QString& account, const QByteArray& visitor = {})
    {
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
    EXPECT_EQ(LogIn("NOBODY", TestArchive::Password), TooMany);
}

TEST_F(Guessing, APasswordThatWasCheckedBeforeIsNoGuess)
{
    FailFiveTimes("engineer");
    EXPECT_EQ(LogIn("engineer", TestArchive::Password), "in") << "the fixture's connection is logged in";
}

// At the cost of real passwords, the quickest of a few tries, since a busy machine only ever adds time.
TEST_F(Guessing, ARefusalTakesAsLongWhateverTheNameIs)
{
    m_archive.Execute("INSERT INTO accounts (name) VALUES ('nopassword')");
    archive::SetPassword(*archive::OpenArchive(m_archive.DatabasePath()), "operator", TestArchive::Password,
                         secrets::HashCost::Normal);
    const archive::Server server(m_archive.DatabasePath(), {}, secrets::HashCost::Normal);
    protocol::Channel channel(protocol::ArchiveUrl(server.Address().ToText()));
    const auto quickest = [&](const QString& account) {
        qint64 quickest = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 5; ++attempt) {
            QElapsedTimer timer;
            timer.start();
            const auto error = Attempt([&] {
                channel.Send({TestArchive::Project, account, "wrong"}, protocol::LogIn());
            });
            quickest = std::min(quickest, timer.elapsed());
            EXPECT_TRUE(error && error->Is(ArchiveError::LoginRefused)) << account.toStdString();
        }
        return quickest;
    };
    const auto wrongPassword = quickest("operator");
    for (const auto* account : {"nobody", "nopassword"}) {
        const auto refused = quickest(account);
        EXPECT_GT(refused, wrongPassword / 2) << account << " against " << wrongPassword << " ms";
        EXPECT_LT(refused, wrongPassword * 3) << account << " against " << wrongPassword << " ms";
    }
}

TEST_F(Guessing, OnlyATrustedProxyNamesItsVisitor)
{
    // Anybody else could name a new address for every guess.
    FailFiveTimes("operator", "192.0.2.1");
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "192.0.2.2"), TooMany);

    m_archive.Execute("INSERT INTO settings VALUES ('trusted_proxies', '::1, 127.0.0.1')");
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
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "2001:db8:1:2:ffff::9"), TooMany);
    EXPECT_EQ(LogIn("operator", TestArchive::Password, "2001:db8:1:3::1"), "in");
}

TEST_F(Guessing, NoAccountHasALongerNameThanTheLongest)
{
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
