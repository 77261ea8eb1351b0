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
    void Fail(int address) { m_log.Failed(Address(address), {{"Login", Address(address) + " failed", "why"}}); }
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
        m_log.Succeeded({{"Login", "engineer logged in", "Remote Address:192.0.2.200"}});
        m_clock.Advance(30s);
    }
    const QStringList expected = {
        "2, Login, Many failed logins, More than 5 a second; one line a minute counts them until they stop",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
        "2, Login, Failed logins, 5000 in 60 s from 1250 addresses;First from 192.0.2.0 192.0.2.1 192.0.2.2 192.0.2.3 "
        "192.0.2.4",
        "2, Login, engineer logged in, Remote Address:192.0.2.200",
    };
    EXPECT_EQ(Lines().mid(5).join('\n'), expected.join('\n'));

    // A minute after the last second of the flood, single lines again, after the count of what was held back.
    m_clock.Advance(90s);
    Fail(7);
    EXPECT_EQ(Lines().mid(10).join('\n'),
              "2, Login, Failed logins, 2500 in 120 s from 1250 addresses;First from 192.0.2.0 192.0.2.1 192.0.2.2 "
              "192.0.2.3 192.0.2.4\n2, Login, 192.0.2.7 failed, why");
}

TEST_F(LoginLogTest, RefusalsStartNoFloodButAreCountedInOne)
{
    const LogLine refused{"Login", "Too many failed logins", "Remote Address:192.0.2.1"};
    for (int address = 0; address < 5; ++address)
        Fail(address);
    m_log.Refused(Address(1), refused);
    EXPECT_EQ(Lines().size(), 6);

    m_clock.Advance(2s);
    for (int address = 0; address < 12; ++address)
        Fail(address);
    for (int refusal = 0; refusal < 100; ++refusal)
        m_log.Refused(Address(20 + refusal), refused);
    m_clock.Advance(61s);
    m_log.Succeeded({});
    EXPECT_EQ(Lines().mid(6).join('\n'),
              "2, Login, 192.0.2.0 failed, why\n2, Login, 192.0.2.1 failed, why\n2, Login, 192.0.2.2 failed, why\n"
              "2, Login, 192.0.2.3 failed, why\n2, Login, 192.0.2.4 failed, why\n"
              "2, Login, Many failed logins, More than 5 a second; one line a minute counts them until they stop\n"
              "2, Login, Failed logins, 107 in 61 s from 107 addresses;First from 192.0.2.5 192.0.2.6 192.0.2.7 "
              "192.0.2.8 192.0.2.9");
}

TEST_F(LoginLogTest, FailuresThatComeOneByOneAreEachWritten)
{
    for (int failure = 0; failure < 50; ++failure) {
        Fail(failure);
        m_clock.Advance(250ms);
    }
    EXPECT_EQ(Lines().size(), 50);
}
