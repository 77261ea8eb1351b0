#include "platform/http/handler_pool.h"

#include "tests/support/common/testing.h"

#include <QSemaphore>

#include <atomic>

using namespace std::chrono_literals;

namespace vellum::test {

using http::HandlerPool;

namespace {

// Counts the jobs that run at once.
struct Concurrency
{
    std::atomic<int> now = 0;
    std::atomic<int> most = 0;

    void Enter()
    {
        const int running = ++now;
        for (int seen = most; seen < running && !most.compare_exchange_weak(seen, running);) {
        }
    }
    void Leave() { --now; }
};

} // namespace

TEST(HandlerPool, RunsQuickJobsNoMoreAtOnceThanMayWork)
{
    Concurrency concurrency;
    QSemaphore done;
    constexpr int Jobs = 40;
    {
        HandlerPool pool(16, 2);
        for (int job = 0; job < Jobs; ++job) {
            ASSERT_TRUE(pool.Post([&](bool) {
                concurrency.Enter();
                std::this_thread::sleep_for(1ms);
                concurrency.Leave();
                done.release();
            }));
        }
        ASSERT_TRUE(done.tryAcquire(Jobs, 10000));
    }
    // One more at most, for a job that the system kept from running for a whole round.
    EXPECT_LE(concurrency.most, 3);
    EXPECT_GE(concurrency.most, 1);
}

TEST(HandlerPool, BeginsOthersBesideJobsThatWait)
{
    QSemaphore gate;
    QSemaphore entered;
    HandlerPool pool(8, 2);
    const QSemaphoreReleaser openAtTheEnd(gate, 8);
    for (int job = 0; job < 5; ++job) {
        pool.Post([&](bool) {
            entered.release();
            gate.acquire();
        });
    }
    EXPECT_TRUE(entered.tryAcquire(5, 2000)) << "the jobs that wait held up the others";

    // Beyond all the threads, a job waits for one of them.
    for (int job = 0; job < 3; ++job) {
        pool.Post([&](bool) {
            entered.release();
            gate.acquire();
        });
    }
    EXPECT_TRUE(entered.tryAcquire(3, 2000));
    std::atomic<bool> ran = false;
    pool.Post([&](bool cancelled) { ran = !cancelled; });
    EXPECT_FALSE(WaitUntil([&] { return ran.load(); }, 200ms));
    gate.release();
    EXPECT_TRUE(WaitUntil([&] { return ran.load(); }, 5s));
}

TEST(HandlerPool, CancelsTheJobsThatWaitWhenItStops)
{
    QSemaphore gate;
    QSemaphore entered;
    std::atomic<int> cancelled = 0;
    HandlerPool pool(1, 1);
    pool.Post([&](bool) {
        entered.release();
        gate.acquire();
    });
    ASSERT_TRUE(entered.tryAcquire(1, 5000));
    for (int job = 0; job < 3; ++job)
        pool.Post([&](bool wasCancelled) { cancelled += wasCancelled ? 1 : 0; });
    std::jthread stopping([&] { pool.Stop(); });
    EXPECT_TRUE(WaitUntil([&] { return cancelled == 3; }, 5s));
    gate.release();
    stopping.join();
    EXPECT_FALSE(pool.Post([](bool) {}));
}

} // namespace vellum::test
