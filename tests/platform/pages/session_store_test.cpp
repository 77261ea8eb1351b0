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

bool Knows(SessionStore& store, const QByteArray& token)
{
    return store.Visit(token, Nothing) == token;
}

} // namespace

TEST(SessionStore, SessionsEndWhenIdle)
{
    ManualClock clock;
    SessionStore store({.idleTime = 20min});
    const auto token = store.Visit({}, LogIn);
    for (int visit = 0; visit < 3; ++visit) {
        clock.Advance(19min);
        EXPECT_TRUE(Knows(store, token));
    }
    clock.Advance(20min);
    EXPECT_FALSE(Knows(store, token));
}

TEST(SessionStore, ACrowdPushesOutOnlyItsOwnKind)
{
    SessionStore store({.anonymous = 5, .loggedIn = 2});
    const auto first = store.Visit({}, LogIn);
    const auto second = store.Visit({}, LogIn);
    const auto anonymous = store.Visit({}, Nothing);
    for (int stranger = 0; stranger < 50; ++stranger)
        store.Visit({}, Nothing);
    EXPECT_FALSE(Knows(store, anonymous));
    EXPECT_TRUE(Knows(store, second));
    EXPECT_TRUE(Knows(store, first));

    store.Visit({}, LogIn);
    EXPECT_TRUE(Knows(store, first));
    EXPECT_FALSE(Knows(store, second));
}

TEST(SessionStore, OneSessionsRequestsTakeTurns)
{
    SessionStore store({});
    const auto token = store.Visit({}, Nothing);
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
                    store.Visit(token, count);
            });
        }
    }
    store.Visit(token, [](Visitor& visitor) { EXPECT_EQ(visitor.session.Value("count"), "400"); });
}

TEST(SessionStore, ASlowLoginHoldsUpNobodyElseAndItsOldTokenGainsNothing)
{
    SessionStore store({});
    const auto token = store.Visit({}, Nothing);
    std::latch started(1);
    std::latch finish(1);
    auto login = std::async([&] {
        return store.Visit(token, [&](Visitor& visitor) {
            started.count_down();
            finish.wait();
            LogIn(visitor);
        });
    });
    started.wait();
    auto intruder = std::async(
        [&] { return store.Visit(token, [](Visitor& visitor) { EXPECT_FALSE(visitor.session.IsLoggedIn()); }); });

    EXPECT_TRUE(Knows(store, store.Visit({}, Nothing)));
    finish.count_down();
    EXPECT_NE(intruder.get(), login.get());
}
