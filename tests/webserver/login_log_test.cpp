#include "webserver/services/login_log.h"

#include "tests/support/common/testing.h"
#include "tests/support/site/test_folder.h"

using namespace vellum;
using namespace vellum::webserver;
using namespace std::chrono_literals;

namespace {

class LoginLogTest : public testing::Test
{
protected:
    void Fail(int address, LoginLog::Failure kind = LoginLog::Failure::Checked)
    {
        m_log.Failed(Address(address), kind, {{"Login", Address(address) + " failed", "why"}});
    }
    static QString Address(int number) { return QString("192.0.2.%1").arg(number); }

    // Without the time at the end of each line.
    QStringList Lines() const
    {
        QStringList lines;
        for (const auto& line : m_folder.Read("VellumWebServer.log").split("\r\n", Qt::SkipEmptyParts))
            lines << line.section(", ", 0, -2);
        return lines;
    }

    ManualClock m_clock{test::At("2024-05-03 14:30:00")};
    test::TestFolder m_folder;
    LoginLog m_log{m_folder.app};
};

} // namespace

TEST_F(LoginLogTest, AFloodOfFailuresIsCountedAndASuccessIsAlwaysWritten)
{
    for (int address = 0; address < 5; ++address)
        Fail(address);
    EXPECT_EQ(Lines().size(), 5) << "five a second are written one by one";

    for (int round = 0; round < 3; ++round) {
        for (int address = 0; address < 1250; ++address) {
            Fail(address);
            Fail(address);
        }
        m_log.Succeeded(Address(200), "engineer", {{"Login", "engineer logged in", "Remote Address:192.0.2.200"}});
        m_clock.Advance(30s);
    }
    const QStringList expected = {
        "2, Login, Many failed logins, More than 5 a second; one line a minute counts them until they stop",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
        "2, Login, Failed logins, 5000 in 30.0 s from 1250 addresses;Checked 5000;Unchecked 0;Busy 0;Unanswered "
        "0;First "
        "from 192.0.2.0 192.0.2.1 192.0.2.2 192.0.2.3 192.0.2.4",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
    };
    EXPECT_EQ(Lines().mid(5).join('\n'), expected.join('\n'));

    // A minute after the last second of the flood, single lines again, after the count of what was held back, which
    // came within one instant however long ago.
    m_clock.Advance(90s);
    Fail(7);
    EXPECT_EQ(Lines().mid(10).join('\n'),
              "2, Login, Failed logins, 2500 in 0.0 s from 1250 addresses;Checked 2500;Unchecked 0;Busy 0;Unanswered 0;"
              "First from 192.0.2.0 192.0.2.1 192.0.2.2 192.0.2.3 192.0.2.4\n2, Login, 192.0.2.7 failed, why");
}

TEST_F(LoginLogTest, RefusalsStartNoFloodButAreCountedInOne)
{
    const LogLine refused{"Login", "Too many failed logins", "Remote Address:192.0.2.1"};
    for (int address = 0; address < 5; ++address)
        Fail(address);
    m_log.Refused(Address(1), true, refused);
    m_log.Refused(Address(1), false, refused);
    EXPECT_EQ(Lines().size(), 6) << "only the first refusal of a row is written";

    m_clock.Advance(2s);
    for (int address = 0; address < 12; ++address)
        Fail(address);
    for (int refusal = 0; refusal < 100; ++refusal)
        m_log.Refused(Address(20 + refusal % 50), refusal < 50, refused);
    m_clock.Advance(61s);
    m_log.Succeeded(Address(200), "engineer", {});
    EXPECT_EQ(
        Lines().mid(6).join('\n'),
        "2, Login, 192.0.2.0 failed, why\n2, Login, 192.0.2.1 failed, why\n2, Login, 192.0.2.2 failed, why\n"
        "2, Login, 192.0.2.3 failed, why\n2, Login, 192.0.2.4 failed, why\n"
        "2, Login, Many failed logins, More than 5 a second; one line a minute counts them until they stop\n"
        "2, Login, Failed logins, 107 in 0.0 s from 57 addresses;Checked 7;Unchecked 100;Busy 0;Unanswered 0;First "
        "from 192.0.2.5 192.0.2.6 192.0.2.7 192.0.2.8 192.0.2.9");
}

TEST_F(LoginLogTest, FailuresThatComeOneByOneAreEachWritten)
{
    for (int failure = 0; failure < 50; ++failure) {
        Fail(failure);
        m_clock.Advance(250ms);
    }
    EXPECT_EQ(Lines().size(), 50);
}

// One account whose password is known, logging in again and again from ten addresses, has its first few logins of a
// minute from each written, and the rest counted a minute at a time, so that the failure before them stays in the log.
TEST_F(LoginLogTest, RepeatedSuccessesAreCountedAndRollNothingOut)
{
    Fail(99);
    const std::vector<LogLine> login(7, {"Login Details", QString(60, u'x'), "engineer"});
    for (int attempt = 0; attempt < 20'000; ++attempt) {
        m_log.Succeeded(Address(attempt % 10), attempt % 3 ? "engineer" : "ENGINEER", login);
        m_clock.Advance(5ms);
    }
    m_clock.Advance(61s);
    m_log.Succeeded(Address(200), "nobody", {});
    ASSERT_EQ(Lines().value(0), "2, Login, 192.0.2.99 failed, why") << "the logins rolled a failure out of the log";

    qint64 counted = 0;
    int summaries = 0;
    for (const auto& line : Lines()) {
        if (line.startsWith("2, Login, Repeated logins, Remote Address:192.0.2.")) {
            counted += line.section(u';', 2).section(u' ', 0, 0).toLongLong();
            ++summaries;
        }
    }
    const auto written = Lines().count("2, Login Details, " + QString(60, u'x') + ", engineer") / 7;
    EXPECT_EQ(written + counted, 20'000);
    EXPECT_EQ(written, 10 * LoginLog::SuccessesWritten) << "each address, one account, over two minutes";
    EXPECT_EQ(summaries, 10 * 2);

    // Once they have stopped for a minute, they are written again; and an account from a great many addresses writes
    // no more than from a few.
    const auto before = Lines().size();
    for (int address = 0; address < LoginLog::AccountSuccessesWritten + 70; ++address) {
        const auto from = QString("192.0.%1.%2").arg(address / 250).arg(address % 250);
        m_log.Succeeded(from, "operator", {{"Login", "operator logged in", from}});
    }
    m_clock.Advance(61s);
    m_log.Succeeded(Address(200), "nobody", {});
    m_log.Succeeded(Address(200), "nobody", {});
    EXPECT_EQ(Lines().mid(before).filter("operator logged in").size(), LoginLog::AccountSuccessesWritten);
    EXPECT_EQ(Lines().last(), "2, Login, Repeated logins, Remote Address:many;User=operator;70 more in 0.0 s");
    EXPECT_TRUE(
        Lines().contains("2, Login, Repeated logins, Remote Address:192.0.2.1;User=engineer;1197 more in 59.8 s"));
}

// A user who tries again and again while the archive checks others is written once a minute; during a flood of
// failures it is counted as its own kind.
TEST_F(LoginLogTest, ALoginTurnedAwayBusyIsWrittenOnceAMinute)
{
    const auto busy = [&](int address, const QString& user) {
        m_log.Busy(Address(address), user, {"Login", user + " could not log in", "busy"});
    };
    for (int attempt = 0; attempt < 30; ++attempt) {
        busy(1, "operator");
        busy(2, "operator");
        m_clock.Advance(1s);
    }
    busy(1, "engineer");
    EXPECT_EQ(Lines().join('\n'),
              "2, Login, operator could not log in, busy\n2, Login, operator could not log in, busy\n"
              "2, Login, engineer could not log in, busy")
        << "they start no flood either";
    m_clock.Advance(31s);
    busy(1, "operator");
    EXPECT_EQ(Lines().size(), 4);

    for (int address = 0; address < 6; ++address)
        Fail(address);
    for (int attempt = 0; attempt < 40; ++attempt)
        busy(10 + attempt, "operator");
    Fail(3, LoginLog::Failure::Unanswered);
    m_clock.Advance(61s);
    m_log.Succeeded(Address(200), "engineer", {});
    EXPECT_TRUE(Lines().last().startsWith(
        "2, Login, Failed logins, 42 in 0.0 s from 42 addresses;Checked 1;Unchecked 0;Busy 40;Unanswered 1;"))
        << Lines().last();
}
