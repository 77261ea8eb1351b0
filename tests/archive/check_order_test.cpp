#include "archive/server/check_order.h"
#include "platform/core/clock.h"
#include "platform/http/ask_again.h"
#include "tests/support/common/testing.h"

#include <gmock/gmock.h>

#include <thread>

namespace vellum::test {
namespace {

using archive::CheckOrder;
using Outcome = CheckOrder::Outcome;

// Checks that wait in threads of their own, and what became of each, in the order in which it was decided.
class Checks
{
public:
    explicit Checks(CheckOrder& order)
        : m_order(order)
    {
    }

    // Returns once it waits, or was decided at once.
    void Ask(const QString& address, bool fails = false)
    {
        const int before = m_order.Waiting();
        const auto decided = Decided();
        m_threads.emplace_back([this, address, fails] {
            CheckOrder::Turn turn(m_order, address, std::nullopt);
            Record(address, http::WaitingHere([&] { return turn.What(); }));
            if (fails)
                turn.Failed();
        });
        EXPECT_TRUE(WaitUntil([&] { return m_order.Waiting() > before || Decided() > decided; })) << address;
    }
    std::vector<std::string> Wait()
    {
        m_threads.clear();
        return m_decided;
    }
    size_t Decided()
    {
        const std::lock_guard lock(m_mutex);
        return m_decided.size();
    }

private:
    void Record(const QString& address, Outcome outcome)
    {
        const std::lock_guard lock(m_mutex);
        const char* what[] = {"checks", "crowded", "late"};
        m_decided.push_back(address.toStdString() + ' ' + what[int(outcome)]);
    }

    CheckOrder& m_order;
    std::mutex m_mutex;
    std::vector<std::string> m_decided;
    std::vector<std::jthread> m_threads;
};

} // namespace

TEST(CheckOrder, AFirstLoginGoesAheadOfAddressesThatGuessOrFailed)
{
    CheckOrder order({.atOnce = 1, .waiting = 8});
    CheckOrder::Turn(order, "failed", std::nullopt).Failed();
    for (int guess = 0; guess < 2; ++guess)
        CheckOrder::Turn(order, "guesser", std::nullopt).Failed();
    auto held = std::make_optional<CheckOrder::Turn>(order, "other", std::nullopt);
    Checks checks(order);
    for (const auto* address : {"guesser", "guesser", "failed", "guesser", "guesser", "fresh"})
        checks.Ask(address);
    held.reset();
    EXPECT_THAT(checks.Wait(), testing::ElementsAre("fresh checks", "failed checks", "guesser checks", "guesser checks",
                                                    "guesser checks", "guesser checks"));
}

// An address that failed ranks behind a fresh one for a quarter of an hour, however long ago it last asked.
TEST(CheckOrder, AFailureCountsForFifteenMinutes)
{
    const std::pair<std::chrono::minutes, const char*> cases[] = {{std::chrono::minutes(14), "fresh checks"},
                                                                  {std::chrono::minutes(15), "failed checks"}};
    for (const auto& [since, first] : cases) {
        ManualClock clock;
        CheckOrder order({.atOnce = 1, .waiting = 8});
        CheckOrder::Turn(order, "failed", std::nullopt).Failed();
        clock.Advance(since);
        auto held = std::make_optional<CheckOrder::Turn>(order, "other", std::nullopt);
        Checks checks(order);
        checks.Ask("failed");
        checks.Ask("fresh");
        held.reset();
        EXPECT_EQ(checks.Wait().at(0), first) << since.count() << " minutes after the failure";
    }
}

TEST(CheckOrder, AFullRoomTurnsAwayTheWorstRankedAtOnce)
{
    CheckOrder order({.atOnce = 1, .waiting = 2});
    CheckOrder::Turn(order, "guesser", std::nullopt).Failed();
    auto held = std::make_optional<CheckOrder::Turn>(order, "other", std::nullopt);
    Checks checks(order);
    checks.Ask("user");
    checks.Ask("guesser");
    checks.Ask("guesser");
    EXPECT_EQ(checks.Decided(), 1u) << "it ranks no better than those that wait";
    checks.Ask("fresh");
    EXPECT_TRUE(WaitUntil([&] { return checks.Decided() == 2; })) << "the worst that waited made room";
    held.reset();
    EXPECT_THAT(checks.Wait(),
                testing::ElementsAre("guesser crowded", "guesser crowded", "user checks", "fresh checks"));

    // A crowd from one address, as behind a proxy, takes its turns, since turning it away makes room for nobody.
    held.emplace(order, "other", std::nullopt);
    Checks proxied(order);
    for (int login = 0; login < 4; ++login)
        proxied.Ask("proxy");
    held.reset();
    EXPECT_THAT(proxied.Wait(), testing::Each(testing::EndsWith("checks")));

    // A caller's deadline ends a wait too, and that is no refusal.
    held.emplace(order, "other", std::nullopt);
    CheckOrder::Turn late(order, "fresh", std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    EXPECT_THROW(late.What(), http::AskAgainLater) << "it holds no thread while it waits";
    EXPECT_EQ(http::WaitingHere([&] { return late.What(); }), Outcome::Late);
}

// Tries from one address that has had no check yet cannot fill the room as equals of a fresh one, however early they
// came: each counts the others that its address has waiting.
TEST(CheckOrder, OneAddressCannotFillTheRoomAheadOfAFreshOne)
{
    CheckOrder order({.atOnce = 1, .waiting = 3});
    auto held = std::make_optional<CheckOrder::Turn>(order, "other", std::nullopt);
    Checks checks(order);
    for (int guess = 0; guess < 3; ++guess)
        checks.Ask("crowd");
    checks.Ask("fresh");
    EXPECT_TRUE(WaitUntil([&] { return checks.Decided() == 1; })) << "the fresh one was turned away";
    held.reset();
    EXPECT_THAT(checks.Wait(), testing::ElementsAre("crowd crowded", "fresh checks", "crowd checks", "crowd checks"));
}

// A user in a crowd of addresses that have not guessed before ranks as they do. Turned away, or given up waiting, it
// ranks no worse for having tried, and it keeps the time of its first try, so that its next try, within a minute,
// goes ahead of those that came after it; a minute later that place is gone.
TEST(CheckOrder, ATryTurnedAwayCountsNothingAndKeepsItsPlace)
{
    ManualClock clock;
    CheckOrder order({.atOnce = 1, .waiting = 2});
    const auto crowdThenTry = [&](const std::string& round) {
        auto held = std::make_optional<CheckOrder::Turn>(order, QString::fromStdString("other" + round), std::nullopt);
        Checks checks(order);
        checks.Ask(QString::fromStdString("early" + round));
        checks.Ask(QString::fromStdString("later" + round));
        checks.Ask("user");
        held.reset();
        return checks.Wait();
    };
    EXPECT_THAT(crowdThenTry("1"), testing::ElementsAre("user crowded", "early1 checks", "later1 checks"));
    clock.Advance(std::chrono::seconds(1));
    {
        auto held = std::make_optional<CheckOrder::Turn>(order, "other", std::nullopt);
        CheckOrder::Turn late(order, "user", std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        EXPECT_EQ(http::WaitingHere([&] { return late.What(); }), Outcome::Late);
    }
    clock.Advance(std::chrono::seconds(1));
    EXPECT_THAT(crowdThenTry("2"), testing::ElementsAre("later2 crowded", "user checks", "early2 checks"));

    // Checked now, it ranks behind those that have not been.
    EXPECT_THAT(crowdThenTry("3"), testing::ElementsAre("user crowded", "early3 checks", "later3 checks"));
    clock.Advance(std::chrono::seconds(61));
    EXPECT_THAT(crowdThenTry("4"), testing::ElementsAre("user crowded", "early4 checks", "later4 checks"))
        << "it kept its place for more than a minute after its last try";
}

} // namespace vellum::test
