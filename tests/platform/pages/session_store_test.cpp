#include "platform/pages/session_store.h"

#include "tests/support/common/testing.h"

#include <future>
#include <latch>
#include <thread>

using namespace vellum;
using namespace vellum::pages;
using namespace std::chrono_literals;

namespace {

void Nothing(Visitor&) {}

void LogIn(Visitor& visitor)
{
    visitor.session.NoteLogin();
}

std::function<void(Visitor&)> LogInAs(const QString& account)
{
    return [account](Visitor& visitor) {
        visitor.session.SetAccount(account);
        visitor.session.NoteLogin();
    };
}

constexpr auto Here = "192.0.2.1";

// A token that it does not know gets a new session, which counts too.
bool Knows(SessionStore& store, const QByteArray& token, const QString& from = Here)
{
    return store.Visit(token, from, Nothing) == token;
}

} // namespace

TEST(SessionStore, SessionsEndWhenIdle)
{
    ManualClock clock;
    SessionStore store({.idleTime = 20min});
    const auto token = store.Visit({}, Here, LogIn);
    for (int visit = 0; visit < 3; ++visit) {
        clock.Advance(19min);
        EXPECT_TRUE(Knows(store, token));
    }
    clock.Advance(20min);
    EXPECT_FALSE(Knows(store, token));
}

TEST(SessionStore, ACrowdPushesOutOnlyItsOwnKind)
{
    SessionStore store({.anonymous = 5, .loggedIn = 2, .perAddress = 5, .perAccount = 2});
    const auto first = store.Visit({}, Here, LogIn);
    const auto second = store.Visit({}, Here, LogIn);
    const auto anonymous = store.Visit({}, Here, Nothing);
    for (int stranger = 0; stranger < 50; ++stranger)
        store.Visit({}, Here, Nothing);
    EXPECT_FALSE(Knows(store, anonymous));
    EXPECT_TRUE(Knows(store, second));
    EXPECT_TRUE(Knows(store, first));

    store.Visit({}, Here, LogIn);
    EXPECT_TRUE(Knows(store, first));
    EXPECT_FALSE(Knows(store, second));
}

TEST(SessionStore, OneSessionsRequestsTakeTurns)
{
    SessionStore store({});
    const auto token = store.Visit({}, Here, Nothing);
    const auto count = [](Visitor& visitor) {
        const int seen = visitor.session.Value("count").toInt();
        std::this_thread::yield();
        visitor.session.SetValue("count", QString::number(seen + 1));
    };
    {
        std::vector<std::jthread> threads(4);
        for (auto& thread : threads) {
            thread = std::jthread([&] {
                for (int request = 0; request < 100; ++request)
                    store.Visit(token, Here, count);
            });
        }
    }
    store.Visit(token, Here, [](Visitor& visitor) { EXPECT_EQ(visitor.session.Value("count"), "400"); });
}

TEST(SessionStore, ASlowLoginHoldsUpNobodyElseAndItsOldTokenGainsNothing)
{
    SessionStore store({});
    const auto token = store.Visit({}, Here, Nothing);
    std::latch started(1);
    std::latch finish(1);
    auto login = std::async([&] {
        return store.Visit(token, Here, [&](Visitor& visitor) {
            started.count_down();
            finish.wait();
            LogIn(visitor);
        });
    });
    started.wait();
    auto intruder = std::async(
        [&] { return store.Visit(token, Here, [](Visitor& visitor) { EXPECT_FALSE(visitor.session.IsLoggedIn()); }); });

    EXPECT_TRUE(Knows(store, store.Visit({}, Here, Nothing)));
    finish.count_down();
    EXPECT_NE(intruder.get(), login.get());
}

TEST(SessionStore, ACrowdFromAFewAddressesPushesOutOnlyItsOwnSessions)
{
    SessionStore store({.anonymous = 100, .perAddress = 10});
    const auto visitor = store.Visit({}, "198.51.100.7", Nothing);
    const auto crowdFirst = store.Visit({}, "192.0.2.1", Nothing);
    for (int request = 0; request < 1000; ++request)
        store.Visit({}, QString("192.0.2.%1").arg(request % 4), Nothing);
    EXPECT_EQ(store.Count(), 41u);
    EXPECT_TRUE(Knows(store, visitor, "198.51.100.7"));
    EXPECT_FALSE(Knows(store, crowdFirst, "192.0.2.1")) << "an address held more than its share";

    // Spread wide enough to fill the store, the crowd still gives up its own sessions first.
    for (int request = 0; request < 1000; ++request)
        store.Visit({}, QString("203.0.113.%1").arg(request % 50), Nothing);
    EXPECT_EQ(store.Count(), 100u);
    EXPECT_TRUE(Knows(store, visitor, "198.51.100.7"));

    // Once each holds only one, the session unused longest goes, and not the newest visitor's.
    const auto newest = store.Visit({}, "198.51.100.8", Nothing);
    for (int request = 0; request < 1000; ++request)
        store.Visit({}, QString("10.0.%1.%2").arg(request / 250).arg(request % 250), Nothing);
    const auto last = store.Visit({}, "198.51.100.9", Nothing);
    EXPECT_TRUE(Knows(store, last, "198.51.100.9"));
    EXPECT_FALSE(Knows(store, newest, "198.51.100.8"));
}

TEST(SessionStore, OneAccountLoggingInAgainAndAgainLogsNobodyElseOut)
{
    SessionStore store({.loggedIn = 50, .perAccount = 5});
    const auto other = store.Visit({}, Here, LogInAs("engineer"));
    for (int login = 0; login < 300; ++login)
        store.Visit({}, QString("192.0.2.%1").arg(login % 200), LogInAs("operator"));
    EXPECT_TRUE(Knows(store, other));
    EXPECT_EQ(store.Count(), 6u);

    for (int account = 0; account < 100; ++account)
        store.Visit({}, Here, LogInAs(QString("crowd%1").arg(account)));
    EXPECT_EQ(store.Count(), 50u) << "the others shared what was left";
}

TEST(SessionStore, AFirstRequestIsToldApart)
{
    SessionStore store({});
    const auto token = store.Visit({}, Here, [](Visitor& visitor) { EXPECT_TRUE(visitor.session.IsNew()); });
    store.Visit(token, Here, [](Visitor& visitor) { EXPECT_FALSE(visitor.session.IsNew()); });
    store.Visit("ended", Here, [](Visitor& visitor) { EXPECT_TRUE(visitor.session.IsNew()); });
}
