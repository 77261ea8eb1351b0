#include "platform/core/clock.h"
#include "platform/core/login_throttle.h"
#include "tests/support/common/testing.h"

#include <QElapsedTimer>

#include <thread>

namespace vellum::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

class Throttle : public testing::Test
{
protected:
    // Fails one login of the key, and says whether it was let through to be checked at all.
    bool FailOnce(const QString& key = "a")
    {
        LoginTicket ticket(m_throttle, key);
        ticket.Failed();
        return ticket.Admitted();
    }
    milliseconds Wait(const QString& key = "a")
    {
        const LoginTicket ticket(m_throttle, key);
        return ticket.Wait();
    }

    ManualClock m_clock;
    LoginThrottle m_throttle;
};

} // namespace

TEST_F(Throttle, RefusesAfterFiveFailuresForATimeThatDoublesWithEachAttempt)
{
    for (int failure = 1; failure <= 5; ++failure)
        EXPECT_TRUE(FailOnce()) << failure;
    EXPECT_EQ(Wait(), 2s) << "refused, and counted";
    EXPECT_EQ(Wait(), 4s);
    m_clock.Advance(3999ms);
    EXPECT_EQ(Wait(), 8s) << "the time runs from the last attempt";
    m_clock.Advance(8s);
    EXPECT_TRUE(FailOnce()) << "one check once the time is up";
    EXPECT_EQ(Wait(), 32s);
    for (int attempt = 0; attempt < 20; ++attempt)
        Wait();
    EXPECT_EQ(Wait(), 15min);

    EXPECT_EQ(Wait("b"), 0ms) << "another key is not held up";
}

TEST_F(Throttle, TheFirstRefusalWaitsOneSecond)
{
    for (int failure = 1; failure <= 5; ++failure)
        FailOnce();
    m_clock.Advance(999ms);
    EXPECT_FALSE(FailOnce());
    m_clock.Advance(2s);
    EXPECT_TRUE(FailOnce());

    for (int failure = 1; failure <= 5; ++failure)
        FailOnce("b");
    m_clock.Advance(1s);
    EXPECT_TRUE(FailOnce("b"));
}

TEST_F(Throttle, CountsOnlyFailuresWithinFifteenMinutes)
{
    for (int failure = 1; failure <= 4; ++failure)
        FailOnce();
    m_clock.Advance(15min);
    for (int failure = 1; failure <= 4; ++failure)
        EXPECT_TRUE(FailOnce()) << failure;
    m_clock.Advance(10min);
    EXPECT_TRUE(FailOnce()) << "the fifth within the window";
    EXPECT_EQ(Wait(), 2s);
}

TEST_F(Throttle, ASuccessClearsTheKey)
{
    for (int failure = 1; failure <= 4; ++failure)
        FailOnce();
    LoginTicket(m_throttle, "a").Succeeded();
    EXPECT_EQ(m_throttle.KeyCount(), 0);
    for (int failure = 1; failure <= 5; ++failure)
        EXPECT_TRUE(FailOnce()) << failure;

    m_throttle.Clear("a");
    EXPECT_EQ(Wait(), 0ms) << "a success that needed no check";
}

TEST_F(Throttle, ChecksAtOnceNoMoreThanTheFailuresLeftAndLetsTheOthersWait)
{
    FailOnce();
    std::vector<std::unique_ptr<LoginTicket>> checking;
    for (int check = 0; check < 4; ++check) {
        checking.push_back(std::make_unique<LoginTicket>(m_throttle, "a"));
        EXPECT_TRUE(checking.back()->Admitted()) << check;
    }
    std::optional<LoginTicket> next;
    std::jthread waiting([&] { next.emplace(m_throttle, "a"); });
    ASSERT_TRUE(WaitUntil([&] { return m_throttle.Waiting() == 1; }));
    checking.erase(checking.begin());
    waiting.join();
    EXPECT_TRUE(next->Admitted()) << "its turn came";

    // The four that are checked fail, which is the limit, and then those that waited are refused.
    std::atomic<int> refused = 0;
    std::vector<std::jthread> crowd;
    for (int guess = 0; guess < 3; ++guess)
        crowd.emplace_back([&] { refused += LoginTicket(m_throttle, "a").Admitted() ? 0 : 1; });
    ASSERT_TRUE(WaitUntil([&] { return m_throttle.Waiting() == 3; }));
    for (auto& ticket : checking)
        ticket->Failed();
    next->Failed();
    crowd.clear();
    EXPECT_EQ(refused, 3);
}

TEST_F(Throttle, AWaitHasAnEndAndCountsForNothing)
{
    LoginThrottle throttle({.longestQueue = 500ms});
    std::vector<std::unique_ptr<LoginTicket>> checking;
    for (int check = 0; check < 5; ++check)
        checking.push_back(std::make_unique<LoginTicket>(throttle, "a"));
    const LoginTicket late(throttle, "a");
    EXPECT_FALSE(late.Admitted());
    EXPECT_TRUE(late.Crowded());
    EXPECT_FALSE(late.FirstRefusal()) << "it was not refused";
    // A caller that will not wait as long as the throttle would let it is told so by its own deadline.
    QElapsedTimer waited;
    waited.start();
    const LoginTicket impatient(throttle, "a", std::chrono::steady_clock::now());
    EXPECT_TRUE(impatient.Crowded());
    EXPECT_LT(waited.elapsed(), 500);

    // A look tells a caller that asks again whether it would only wait, and changes nothing.
    EXPECT_TRUE(throttle.WouldWait("a")) << "its turns are all taken";
    EXPECT_FALSE(throttle.WouldWait("b"));
    checking.pop_back();
    EXPECT_FALSE(throttle.WouldWait("a")) << "a turn came free";
    checking.push_back(std::make_unique<LoginTicket>(throttle, "a"));
    EXPECT_TRUE(checking.back()->Admitted());

    // Checks that were not decided, as when the archive was not there, count for nothing too.
    checking.clear();
    for (int check = 0; check < 5; ++check)
        EXPECT_TRUE(LoginTicket(throttle, "a").Admitted());
}

TEST_F(Throttle, AfterTheLimitOneCheckAtATime)
{
    for (int failure = 1; failure <= 5; ++failure)
        FailOnce();
    m_clock.Advance(1s);
    LoginTicket checking(m_throttle, "a");
    ASSERT_TRUE(checking.Admitted());
    EXPECT_EQ(Wait(), 2s);
    checking.Succeeded();
    EXPECT_EQ(Wait(), 0ms);
}

// A flood of new keys, as from many addresses or under many names, makes room by forgetting failures below the limit,
// longest unused first, and never a refusal before its time is up.
TEST_F(Throttle, KeepsRefusalsInForceHoweverManyKeysCome)
{
    LoginThrottle throttle({.mostKeys = 16});
    const auto fail = [&](const QString& key) { LoginTicket(throttle, key).Failed(); };
    const auto refuse = [&](const QString& key) {
        for (int failure = 0; failure < 5; ++failure)
            fail(key);
    };
    fail("held");
    m_clock.Advance(20min);
    refuse("refused");
    for (int key = 0; key < 15; ++key) {
        fail(QString::number(key));
        m_clock.Advance(1ms);
    }
    EXPECT_EQ(throttle.KeyCount(), 16) << "the one that held nothing back went";
    fail("15");
    EXPECT_EQ(throttle.KeyCount(), 15) << "not only the eighth used longest ago went";
    for (int key = 16; key < 1000; ++key)
        fail(QString::number(key));
    EXPECT_LE(throttle.KeyCount(), 16);
    EXPECT_EQ(LoginTicket(throttle, "refused").Wait(), 2s) << "the refusal was lifted by the flood";

    // Refusals alone fill the table, and a login with a new key is neither checked nor counted.
    for (int key = 0; key < 15; ++key)
        refuse("also refused " + QString::number(key));
    const LoginTicket newcomer(throttle, "new");
    EXPECT_TRUE(newcomer.Crowded());
    EXPECT_EQ(LoginTicket(throttle, "refused").Wait(), 4s);
    m_clock.Advance(5s);
    EXPECT_TRUE(LoginTicket(throttle, "new").Admitted()) << "room again once refusals end";
}

// A check under way holds its key, however many keys come meanwhile, so that its failure counts where the others did.
TEST_F(Throttle, KeepsAKeyWhoseCheckIsUnderWayHoweverManyKeysCome)
{
    LoginThrottle throttle({.mostKeys = 16});
    const auto fail = [&](const QString& key) { LoginTicket(throttle, key).Failed(); };
    for (int failure = 0; failure < 4; ++failure)
        fail("checking");
    LoginTicket fifth(throttle, "checking");
    ASSERT_TRUE(fifth.Admitted());
    m_clock.Advance(1ms);
    for (int key = 0; key < 1000; ++key)
        fail(QString::number(key));
    fifth.Failed();
    EXPECT_EQ(LoginTicket(throttle, "checking").Wait(), 2s) << "the key was forgotten while its check was under way";
}

} // namespace vellum::test
