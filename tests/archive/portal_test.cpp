/*
 * Checks the portal's client classes against two kinds of server. The PortalCalls tests put a
 * listener in place of the archive and block its handler on a shared future, so that they can
 * count which calls reach the server and which fail before being sent. The Portal tests run
 * against the archive of the fixture and cover project lookup, login, users, password changes,
 * data requests and the text of a refusal. A login is held by the portal object, so the order of
 * calls within a test matters.
 */
#include "tests/archive/archive_test.h"

#include "archive/portal/portal.h"
#include "archive/protocol/channel.h"
#include "platform/core/computer_name.h"
#include "platform/http/listener.h"
#include "platform/secrets/secrets.h"

#include <QElapsedTimer>
#include <QFile>

#include <future>
#include <thread>

namespace vellum::test {

using namespace sample;

namespace {

// GoogleTest builds a new fixture for each test, so no login carries over from one test to the
// next.
class Portal : public ArchiveTest
{
protected:
    LoginStatus LogIn(const char* user, const char* password = TestArchive::Password)
    {
        return m_portal.Login(ComputerName() + "\\Quorix", Project, 0, user, password);
    }

    // Keeps its session between the calls of a test. A refused login does not end an earlier
    // session, which the password test relies on.
    QRXData m_portal;
};

// Keeps the rows in the order given. A row may stop short of the five fields, as {9999} does,
// which sets AttribID alone.
Recordset Request(const std::vector<std::vector<Variant>>& rows)
{
    Recordset request({{"AttribID", FieldType::Integer},
                       {"Alias", FieldType::Text},
                       {"ParamName", FieldType::Text},
                       {"ParamValue", FieldType::Text},
                       {"ArrayIndex", FieldType::Integer}});
    for (const auto& row : rows)
        request.AddRow(row);
    return request;
}

// Keeps every slot for password checks in this process taken, but for moments.
class HashingCrowd
{
public:
    HashingCrowd()
    {
        for (int thread = 0; thread < 3; ++thread) {
            m_threads.emplace_back([this] {
                while (m_hashing) {
                    secrets::HashPassword("crowd");
                    // The pause frees a slot for a moment, so a check that is willing to wait does
                    // get its turn in the end.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        }
        // Until all are hashing, a check finds a slot free at once, and a wrong password is counted as a guess.
        const auto quick = secrets::HashPassword("quick", secrets::HashCost::Minimal);
        // With a deadline of zero, a check that finds no free slot raises Overflow instead of
        // queueing. That error is the sign the loop below waits for: every slot is taken.
        const secrets::HashTurnLimit noWait(QDeadlineTimer(0), Error(ErrorCode::Overflow, "taken"));
        EXPECT_TRUE(
            WaitUntil([&] { return Raises(ErrorCode::Overflow, [&] { secrets::VerifyPassword(quick, "quick"); }); }));
    }
    // The threads watch this flag and not the stop token of std::jthread, so it has to be cleared
    // before the members are destroyed and the threads joined.
    ~HashingCrowd() { m_hashing = false; }
    Q_DISABLE_COPY_MOVE(HashingCrowd)

private:
    // Declared before m_threads so that it is destroyed after them: the threads read it until they
    // are joined.
    std::atomic<bool> m_hashing = true;
    std::vector<std::jthread> m_threads;
};

} // namespace

TEST(PortalCalls, AfterATimeOutTheOtherCallsOfTheRequestFailAtOnce)
{
    using namespace std::chrono_literals;
    std::promise<void> release;
    std::atomic<int> asked = 0;
    const http::Listener silent({}, [&asked, released = release.get_future().share()](const http::Request&) {
        ++asked;
        released.wait();
        return http::Response();
    });
    const auto server = silent.Address().ToText();
    // Both clients share this object, and through it a time-out met by one makes the calls of the
    // other fail too.
    const auto calls = std::make_shared<PortalCalls>(200ms);
    QRXServerData archive(server, calls);
    QRXData portal(calls);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] { archive.ResolveServer(Project); }));
    EXPECT_GE(timer.elapsed(), 200);
    timer.restart();
    EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] { portal.Login(server, Project, 0, "engineer", "secret"); }));
    const auto request = Request({{1, "AttributeID=1", "", "", 0}});
    const auto credentials = TestArchive::ConnectionString();
    EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] { archive.RequestData(credentials, true, request); }));
    // Covers the two calls since the restart together. Had either waited, it alone would have
    // taken the full 200 ms; the count of 1 below shows that neither reached the listener.
    EXPECT_LT(timer.elapsed(), 200) << "a call waited for its time-out";
    EXPECT_EQ(asked, 1);

    // Forgets the time-out, so the next call is sent and waits again, raising the count to 2.
    calls->BeginRequest();
    EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] { archive.RequestData(credentials, true, request); }));
    EXPECT_EQ(asked, 2);
    // Two handlers are still blocked here. The promise outlives the listener, so nothing else
    // would wake them while the listener is being destroyed.
    release.set_value();
}

// While the archive is stuck, the calls at it and those that wait for their turn hold the page server's threads, so
// only so many wait, and the next fails at once.
TEST(PortalCalls, OnlySoManyWaitForAStuckArchive)
{
    using namespace std::chrono_literals;
    std::promise<void> release;
    std::atomic<int> asked = 0;
    const http::Listener stuck({}, [&asked, released = release.get_future().share()](const http::Request&) {
        ++asked;
        released.wait();
        return http::Response();
    });
    const auto server = stuck.Address().ToText();
    // Each call has a PortalCalls of its own, so the limit met here is kept across objects. The 30
    // s keep the calls from timing out while the queue fills.
    const auto ask = [&] { QRXServerData(server, std::make_shared<PortalCalls>(30s)).ResolveServer(Project); };
    std::vector<std::jthread> waiting;
    for (int call = 0; call < 48; ++call)
        waiting.emplace_back([&] { Attempt(ask); });
    // The 48 calls split into 16 that reached the listener and 32 that wait for a turn, so the
    // next one is the first over the limit.
    ASSERT_TRUE(WaitUntil([&] { return asked == 16 && PortalCalls::WaitingForATurn() == 32; }, 10s));

    QElapsedTimer timer;
    timer.start();
    const auto error = Attempt(ask);
    EXPECT_LT(timer.elapsed(), 500);
    // The kind of error is the same as for a real time-out; only the description tells that the
    // queue was full.
    ASSERT_TRUE(error && error->Is(ArchiveError::TimedOut));
    EXPECT_THAT(error->Description().toStdString(), HasSubstr("as many calls as may wait for it do"));
    release.set_value();
    // Joins the threads, so the count below is read when no call is left. The release has to come
    // first, or the join would last until the calls gave up.
    waiting.clear();
    EXPECT_EQ(PortalCalls::WaitingForATurn(), 0);
}

TEST_F(Portal, WaitingATurnToCheckAPasswordIsNoTimeOut)
{
    using namespace std::chrono_literals;
    const HashingCrowd crowd;
    const protocol::Credentials wrong{Project, "engineer", "wrong"};
    protocol::Channel impatient(m_archive.ServerName(), 30s, 0ms);
    // Repeated because an attempt may hit a moment when a slot is free, and is then refused for
    // its password instead of being told Busy.
    EXPECT_TRUE(WaitUntil([&] {
        return Raises(ArchiveError::Busy, [&] { impatient.Send(wrong, protocol::LogIn()); });
    })) << "the archive never said that it was busy";

    // Its turn comes within the patience of the portal, however often the archive says that it is busy meanwhile.
    QRXData portal(std::make_shared<PortalCalls>(2s, PortalCalls::DefaultPatience));
    EXPECT_EQ(portal.Login(m_archive.ServerName(), Project, 0, "engineer", "wrong"), LoginStatus::Refused);
    EXPECT_TRUE(Raises(ArchiveError::LoginRefused,
                       [&] { protocol::Channel(m_archive.ServerName()).Send(wrong, protocol::LogIn()); }));
}

TEST_F(Portal, ResolvesAndLogsIn)
{
    const auto resolved = QRXServerData(ComputerName()).ResolveServer("lmwtesting");
    EXPECT_EQ(resolved.database, Project);
    EXPECT_TRUE(Raises(ArchiveError::UnknownProject, [] { QRXServerData(ComputerName()).ResolveServer("Other"); }));

    EXPECT_EQ(LogIn("engineer", "wrong"), LoginStatus::Refused);
    // GetUserID gives 0 without a login, -1 for a wrong password and a positive number for a
    // match.
    EXPECT_EQ(m_portal.GetUserID("engineer", TestArchive::Password), 0);
    EXPECT_TRUE(Raises(ArchiveError::NotConnected, [&] { m_portal.Users(); }));
    EXPECT_EQ(m_portal.Login(resolved.server, resolved.database, 0, "engineer", TestArchive::Password),
              LoginStatus::LoggedIn);
    EXPECT_GT(m_portal.GetUserID("engineer", TestArchive::Password), 0);
    EXPECT_EQ(m_portal.GetUserID("engineer", "wrong"), -1);

    m_archive.Stop();
    EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { LogIn("engineer"); }));
}

TEST_F(Portal, OnlyTheAdministratorSeesOthersGroups)
{
    LogIn("QRXSysAdmin");
    EXPECT_EQ(m_portal.Users().Item("engineer").Groups(), QStringList({"Everyone", "Engineers"}));
    EXPECT_EQ(m_portal.Users().Item("operator").Groups(), QStringList{"Everyone"});
    EXPECT_TRUE(Raises(ArchiveError::NotFound, [&] { m_portal.Users().Item("nobody"); }));
    LogIn("operator");
    EXPECT_TRUE(Raises(ArchiveError::AccessDenied, [&] { m_portal.Users().Item("engineer"); }));
}

TEST_F(Portal, ChangedPasswordEndsTheOldOneEverywhere)
{
    LogIn("engineer");
    // Item takes the user's number as text as well as the name.
    const auto key = QString::number(m_portal.GetUserID("engineer", TestArchive::Password));
    EXPECT_FALSE(m_portal.Users().Item(key).ChangePassword("wrong", "first secret"));
    EXPECT_FALSE(m_portal.Users().Item(key).ChangePassword(TestArchive::Password, ""));
    EXPECT_TRUE(m_portal.Users().Item(key).ChangePassword(TestArchive::Password, "first secret"));
    // The refused login leaves the engineer's session in place, so the next line can still change
    // the password through it.
    EXPECT_EQ(LogIn("0", "first secret"), LoginStatus::Refused);
    EXPECT_TRUE(m_portal.Users().Item(key).ChangePassword("first secret", "second secret"));

    EXPECT_EQ(LogIn("engineer"), LoginStatus::Refused);
    EXPECT_EQ(LogIn("engineer", "second secret"), LoginStatus::LoggedIn);
    // The fixture's own connection is cut off as well: its refresh fails and reports a single
    // error event.
    EXPECT_FALSE(m_connection->RefreshData());
    EXPECT_THAT(TakeEvents(), ElementsAre("Error 258"));

    m_archive.Stop();
    QFile file(m_archive.DatabasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto content = file.readAll();
    EXPECT_TRUE(content.contains("$argon2id$"));
    EXPECT_FALSE(content.contains("second secret") || content.contains(TestArchive::Password));
}

TEST_F(Portal, RequestsData)
{
    QRXServerData server(ComputerName());
    const auto credentials = TestArchive::ConnectionString("QRXSysAdmin");
    const auto snapshot = server.RequestData(credentials, true, Request({{1, "AttributeID=1", "", "", 0}}));
    ASSERT_EQ(snapshot.size(), 1U);
    EXPECT_THAT(FieldNames(*snapshot[0]), ElementsAre("DateTime", "AttributeID=1"));
    EXPECT_NEAR(snapshot[0]->Value(0, 1).ToDouble(), 42, 3);

    // Three rows give two recordsets: both rows for 101 share the alias P and add one parameter
    // each, End and Period, to the same query.
    const auto apart = server.RequestData(
        credentials, false,
        Request(
            {{101, "P", "End", "2024-05-03 12:00", 0}, {195, "Batches", "", "", 0}, {101, "P", "Period", "10m", 0}}));
    ASSERT_EQ(apart.size(), 2U);
    EXPECT_EQ(apart[0]->RecordCount(), 11);
    EXPECT_EQ(apart[1]->RecordCount(), 24);

    EXPECT_TRUE(Raises(ArchiveError::NotFound, [&] { server.RequestData(credentials, true, Request({{9999}})); }));
    EXPECT_TRUE(
        Raises(ArchiveError::LoginRefused, [&] { server.RequestData(credentials + 'x', true, Request({{1}})); }));
}

TEST_F(Portal, ARefusalSaysWhyAndCutsWhatTheCallerSent)
{
    EXPECT_EQ(LogIn("engineer", "wrong"), LoginStatus::Refused);
    EXPECT_EQ(m_portal.Refusal(), "The user name or the password is wrong.");

    const auto project = "x\r\n\x1B[2J" + QString(30'000, u'p');
    EXPECT_EQ(m_portal.Login(ComputerName() + "\\Quorix", project, 0, "engineer", TestArchive::Password),
              LoginStatus::Refused);
    // The cut counts characters before escaping: the 7 leading ones, with CR, LF and ESC as one
    // each, plus 93 of the p's make 100. The length reported is that of the whole name, 7 + 30000.
    EXPECT_EQ(m_portal.Refusal(),
              "The archive has no project 'x\\u{D}\\u{A}\\u{1B}[2J" + QString(93, u'p') + "…[30007 characters]'.");
}

} // namespace vellum::test
