/*
 * Drives a SessionStore through Visit, which runs a callback on a token's visitor and returns the
 * token to use from then on, and checks who keeps a session, who loses one and who has to wait. A
 * visit without a request blocks until the session's turn is free; a visit with one throws
 * AskAgainLater instead, or returns nothing once the request is given up. Knows is a visit too: it
 * renews the session it finds and makes a new one for an unknown token, so the order of such
 * checks decides which session is the oldest afterwards.
 */
#include "platform/pages/session_store.h"

#include "platform/http/ask_again.h"
#include "platform/http/client.h"
#include "platform/http/listener.h"
#include "platform/pages/ask_again_when.h"
#include "tests/support/common/testing.h"

#include <QElapsedTimer>
#include <QSemaphore>

#include <future>
#include <latch>
#include <thread>

using namespace vellum;
using namespace vellum::pages;
using vellum::test::WaitUntil;
using namespace std::chrono_literals;

namespace {

void Nothing(Visitor&) {}

void LogIn(Visitor& visitor)
{
    visitor.session.NoteLogin();
}

// The returned function holds its own copy of the account, so it may be run after the argument has
// gone.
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

// A request as a listener hands it over, which came `ago`.
http::Request Arrived(std::chrono::milliseconds ago = {})
{
    http::Request request;
    request.arrived = std::chrono::steady_clock::now() - ago;
    return request;
}

// Served means that a token came back, AskedAgain that AskAgainLater was thrown, and GivenUp that
// Visit returned an empty optional.
enum Outcome { Served, AskedAgain, GivenUp };

Outcome OutcomeOf(const std::function<std::optional<QByteArray>()>& visit)
{
    try {
        return visit() ? Served : GivenUp;
    } catch (const http::AskAgainLater&) {
        return AskedAgain;
    }
}

// Holds the session's turn on a thread of its own while it lives.
class HeldTurn
{
public:
    // Returns only once the callback is running, so whatever the test does next finds the turn
    // taken. The callback then stays inside Visit until the destructor counts m_finish down.
    HeldTurn(SessionStore& store, const QByteArray& token)
        : m_holder([&store, token, this] {
            store.Visit(token, Here, [this](Visitor&) {
                m_started.count_down();
                m_finish.wait();
            });
        })
    {
        m_started.wait();
    }
    ~HeldTurn() { m_finish.count_down(); }
    Q_DISABLE_COPY_MOVE(HeldTurn)

private:
    std::latch m_started{1};
    std::latch m_finish{1};
    // Declared last, so that it starts after both latches exist and is destroyed, and so joined,
    // before them. Placed first, the thread could use a latch that is not yet made or already
    // gone.
    std::jthread m_holder;
};

} // namespace

TEST(SessionStore, SessionsEndWhenIdle)
{
    ManualClock clock;
    SessionStore store({.idleTime = 20min});
    const auto token = store.Visit({}, Here, LogIn);
    store.Visit({}, Here, LogIn);
    // Each visit starts the idle time afresh: the token lives through 57 minutes in steps of 19,
    // while the other session, never visited again, ends after 20.
    for (int visit = 0; visit < 3; ++visit) {
        clock.Advance(19min);
        EXPECT_TRUE(Knows(store, token));
    }
    EXPECT_EQ(store.Count(), 1u) << "a session that ended was kept behind one in use";
    // Exactly the idle time is already enough to end a session.
    clock.Advance(20min);
    EXPECT_FALSE(Knows(store, token));
}

TEST(SessionStore, ACrowdPushesOutOnlyItsOwnKind)
{
    // The two logins fill their pool, so a login kept after the strangers shows that the anonymous
    // sessions pushed out only one another.
    SessionStore store({.anonymous = 5, .loggedIn = 2, .perAddress = 5, .perAccount = 2});
    const auto first = store.Visit({}, Here, LogIn);
    const auto second = store.Visit({}, Here, LogIn);
    const auto anonymous = store.Visit({}, Here, Nothing);
    for (int stranger = 0; stranger < 50; ++stranger)
        store.Visit({}, Here, Nothing);
    EXPECT_FALSE(Knows(store, anonymous));
    // Asking for the second before the first leaves the second unused longest, so it is the one
    // that the next login pushes out.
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
    // Reads, yields and only then writes, so two requests inside at once would both store the same
    // number and the total would fall short of 4 * 100.
    const auto count = [](Visitor& visitor) {
        const int seen = visitor.session.Value("count").toInt();
        std::this_thread::yield();
        visitor.session.SetValue("count", QString::number(seen + 1));
    };
    {
        // The inner scope joins all four threads before the total is read.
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
    // Comes with the token from before the login, while the login is still in its callback. It
    // must end up in a session that is not logged in, and with a different token from the one the
    // login returns.
    auto intruder = std::async(
        [&] { return store.Visit(token, Here, [](Visitor& visitor) { EXPECT_FALSE(visitor.session.IsLoggedIn()); }); });

    // Runs on the test's own thread before the login may finish, so if one slow session blocked
    // the whole store, the test would hang here.
    EXPECT_TRUE(Knows(store, store.Visit({}, Here, Nothing)));
    finish.count_down();
    EXPECT_NE(intruder.get(), login.get());
}

// With two handlers, one request that takes long and forty more of its session hold up no other visitor; once the first
// is done, the forty come one after another.
TEST(SessionStore, RequestsThatWaitForTheirSessionHoldNoHandler)
{
    constexpr int Waiting = 40;
    SessionStore store({});
    const auto token = store.Visit({}, Here, Nothing);
    QSemaphore entered, gate;
    std::atomic<int> asked = 0, inside = 0, overlapped = 0, served = 0;
    const http::Listener listener(
        {},
        [&](const http::Request& request) {
            const bool other = request.Query() == "other";
            const auto work = [&](Visitor&) {
                if (other)
                    return;
                // The old value of inside counts whoever was there already: 0 for a request alone,
                // which adds nothing, and 1 or more when another is still in, which adds an
                // overlap.
                overlapped += inside++ > 0 ? 1 : 0;
                if (request.Query() == "slow") {
                    entered.release();
                    gate.acquire();
                }
                --inside;
                ++served;
            };
            try {
                // Passing the request is what makes Visit throw rather than block the handler. The
                // "other" requests bring no token, so each gets a session of its own.
                const auto next = store.Visit(other ? QByteArray() : token, Here, work, request);
                return next ? http::Response() : http::PlainText(http::Status::ServiceUnavailable, "busy");
            } catch (const http::AskAgainLater&) {
                ++asked;
                // Thrown on to the listener, which then asks again later; swallowed here, the
                // request would never get its turn.
                throw;
            }
        },
        {.handlers = 2});
    const auto url = "http://" + listener.Address().ToText();
    // Any status, or none when the answer did not come in time.
    const auto send = [&](const QByteArray& query, std::chrono::milliseconds patience) {
        std::optional<http::Status> status;
        std::ignore = Attempt([&] { status = http::Client(url, patience).Send({"GET", "/?" + query}).status; });
        return status;
    };

    std::jthread slow([&] { EXPECT_EQ(send("slow", 30s), http::Status::Ok); });
    // Destroyed before the slow thread is joined, so that the gate opens and the join can end even
    // when the assertion below leaves the test early.
    const QSemaphoreReleaser openAtTheEnd(gate);
    // The crowd may start only once the slow request is inside, or one of the crowd could take the
    // turn first.
    ASSERT_TRUE(entered.tryAcquire(1, 10000));
    std::vector<std::jthread> crowd;
    for (int request = 0; request < Waiting; ++request)
        crowd.emplace_back([&] { EXPECT_EQ(send("same", 30s), http::Status::Ok); });
    // One of the two handlers is held by the slow request, so 40 requests can be put aside more
    // than 80 times only if each gives the other handler back.
    EXPECT_TRUE(WaitUntil([&] { return asked > 2 * Waiting; }, 5s)) << "the session's requests were not put aside";

    QElapsedTimer timer;
    timer.start();
    for (int other = 0; other < 5; ++other)
        EXPECT_EQ(send("other", 2s), http::Status::Ok);
    EXPECT_LT(timer.elapsed(), 1000) << "the waiting requests held up another session";

    gate.release();
    // Joining the slow request and the crowd makes sure that every answer is in before the
    // counters are compared; the "other" requests return before they count.
    slow.join();
    crowd.clear();
    EXPECT_EQ(served, 1 + Waiting);
    EXPECT_EQ(overlapped, 0) << "two requests of one session ran at once";
}

// A request put aside keeps its place: those that came after it wait until it has had its turn, however often they
// ask. It is given up once it has waited the longest wait, or once its sender has gone, and one that stops asking
// holds up those behind it only for a while.
TEST(SessionStore, WaitingRequestsTakeTheirTurnsInTheOrderTheyCame)
{
    ManualClock clock;
    SessionStore store({.longestWait = 30s});
    const auto token = store.Visit({}, Here, Nothing);
    QStringList order;
    const auto visit = [&](const http::Request& request, const QString& name) {
        return OutcomeOf([&] {
            return store.Visit(
                token, Here, [&, name](Visitor&) { order << name; }, request);
        });
    };
    // The place in the line follows the time of arrival and not the order of asking: the second
    // asks before the first below, yet is served after it.
    auto first = Arrived(3ms), second = Arrived(2ms), third = Arrived(1ms);
    {
        const HeldTurn held(store, token);
        for (const auto* request : {&second, &first, &third})
            EXPECT_EQ(visit(*request, "early"), AskedAgain);
        EXPECT_EQ(visit(Arrived(30s), "too late"), GivenUp) << "a request waited past the longest wait";
        auto gone = Arrived();
        gone.senderGone = [] { return true; };
        EXPECT_EQ(visit(gone, "gone"), GivenUp) << "a request was kept for a sender that has gone";
    }
    // The turn is free by now, but the third is still put aside because two earlier requests have
    // yet to be served.
    EXPECT_EQ(visit(third, "third"), AskedAgain);
    EXPECT_EQ(visit(second, "second"), AskedAgain);
    EXPECT_EQ(visit(first, "first"), Served);
    EXPECT_EQ(visit(third, "third"), AskedAgain);
    EXPECT_EQ(visit(second, "second"), Served);
    EXPECT_EQ(visit(third, "third"), Served);
    EXPECT_EQ(order, QStringList({"first", "second", "third"}));

    // The first never asks again: the second waits for it a while, and then goes ahead of it.
    {
        const HeldTurn held(store, token);
        // New arrivals take the place of the served requests, so that both queue up again.
        first = Arrived(2ms);
        second = Arrived(1ms);
        EXPECT_EQ(visit(first, "first"), AskedAgain);
        EXPECT_EQ(visit(second, "second"), AskedAgain);
    }
    EXPECT_EQ(visit(second, "second"), AskedAgain);
    // Time stands still until here, which is why the second was still put aside just above. Five
    // seconds without a word from the first let it pass.
    clock.Advance(5s);
    EXPECT_EQ(visit(second, "second"), Served);
    EXPECT_EQ(order.last(), "second");
}

TEST(SessionStore, ACrowdFromAFewAddressesPushesOutOnlyItsOwnSessions)
{
    SessionStore store({.anonymous = 100, .perAddress = 10});
    const auto visitor = store.Visit({}, "198.51.100.7", Nothing);
    const auto crowdFirst = store.Visit({}, "192.0.2.1", Nothing);
    // The remainder spreads the crowd over four addresses with 10 sessions each, which with the
    // lone visitor makes 41.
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

// Many visitors may share an address behind a proxy, or an account in group logins, so each may hold half of its pool.
TEST(SessionStore, AnAddressOrAnAccountHoldsHalfItsPoolAtMost)
{
    const SessionLimits limits;
    const std::pair<std::function<void(Visitor&)>, size_t> kinds[] = {{Nothing, limits.anonymous},
                                                                      {LogInAs("operator"), limits.loggedIn}};
    for (const auto& [work, pool] : kinds) {
        SessionStore store(limits);
        const auto first = store.Visit({}, Here, work);
        // Starts at 1 because the first session counts as well, so the loop ends with exactly half
        // the pool in use. One more login or visit must then replace the first and leave the count
        // as it was.
        for (size_t session = 1; session < pool / 2; ++session)
            store.Visit({}, Here, work);
        EXPECT_EQ(store.Count(), pool / 2);
        store.Visit({}, Here, work);
        EXPECT_EQ(store.Count(), pool / 2);
        EXPECT_FALSE(Knows(store, first)) << "one party held more than half of " << pool;
    }
}

TEST(SessionStore, OneAccountLoggingInAgainAndAgainLogsNobodyElseOut)
{
    SessionStore store({.loggedIn = 50, .perAccount = 5});
    const auto other = store.Visit({}, Here, LogInAs("engineer"));
    // The 300 logins come from 200 addresses but share one account, which keeps 5 sessions; the
    // engineer's makes 6.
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

// A new visitor's request that waits, such as a group login whose turn has not come, is asked again with what it made
// the first time. While its look says that nothing has changed, the page is not run at all.
TEST(SessionStore, ANewVisitorsRequestThatIsAskedAgainKeepsWhatItMade)
{
    SessionStore store({});
    const auto request = Arrived();
    const auto other = Arrived();
    // The visitors' addresses, noted in the order of the runs, show both how often the page ran
    // and whether it got the same visitor again.
    std::vector<const Visitor*> ran;
    bool ready = false, done = false;
    const auto work = [&](Visitor& visitor) {
        ran.push_back(&visitor);
        if (done)
            return;
        AskAgainWhen later;
        later.delay = std::chrono::milliseconds(100);
        // Looks at ready by reference, so the test can change the answer after the exception has
        // been thrown.
        later.worthAsking = [&] { return ready; };
        throw later;
    };
    EXPECT_EQ(OutcomeOf([&] { return store.Visit({}, Here, work, request); }), AskedAgain);
    EXPECT_EQ(OutcomeOf([&] { return store.Visit({}, Here, work, request); }), AskedAgain);
    EXPECT_EQ(ran.size(), 1u) << "it was run again while its look said that nothing had changed";
    EXPECT_EQ(OutcomeOf([&] { return store.Visit({}, Here, work, other); }), AskedAgain);
    ready = true;
    // The request brings no token this time either, so only the request itself can lead back to
    // the visitor of the first run. The runs are now request, other, request, and the one below is
    // the fourth.
    EXPECT_EQ(OutcomeOf([&] { return store.Visit({}, Here, work, request); }), AskedAgain);
    done = true;
    const auto token = store.Visit({}, Here, work, request);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[2], ran[0]) << "asked again, it made a new visitor";
    EXPECT_EQ(ran[3], ran[0]);
    EXPECT_NE(ran[1], ran[0]) << "another request found what this one made";
    ASSERT_TRUE(token);
    // The token given at the end leads to that same visitor, so what was made while waiting has
    // become the session.
    store.Visit(*token, Here, [&](Visitor& visitor) { EXPECT_EQ(&visitor, ran[0]); });
}
