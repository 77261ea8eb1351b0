#include "platform/http/handler_pool.h"

#include "tests/support/common/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>

#include <atomic>
#include <mutex>
#include <set>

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

// The pool's threads in this process.
int HandlerThreads()
{
    int count = 0;
    for (const auto& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name("/proc/self/task/" + task + "/comm");
        count += name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "http-handler" ? 1 : 0;
    }
    return count;
}

// Runs quick jobs on a pool where two may work at once, and checks that no more did.
void ExpectQuickJobsNoMoreAtOnceThanMayWork(HandlerPool& pool)
{
    Concurrency concurrency;
    QSemaphore done;
    constexpr int Jobs = 40;
    // A job that the system keeps from running for half a round, on a busy machine, may rightly be taken for one that
    // waits, and another may begin beside it.
    std::atomic<int> heldUp = 0;
    for (int job = 0; job < Jobs; ++job) {
        ASSERT_TRUE(pool.Post([&](bool) {
            QElapsedTimer timer;
            timer.start();
            concurrency.Enter();
            std::this_thread::sleep_for(1ms);
            concurrency.Leave();
            heldUp += timer.elapsed() >= HandlerPool::Round.count() / 2 ? 1 : 0;
            done.release();
        }));
    }
    ASSERT_TRUE(done.tryAcquire(Jobs, 10000));
    // One more at most besides, for a job that the system kept from running for a whole round before it began.
    EXPECT_LE(concurrency.most, 3 + heldUp) << heldUp << " held up";
    EXPECT_GE(concurrency.most, 1);
}

} // namespace

TEST(HandlerPool, RunsQuickJobsNoMoreAtOnceThanMayWork)
{
    HandlerPool pool(16, 2);
    ExpectQuickJobsNoMoreAtOnceThanMayWork(pool);
}

// Jobs that waited, and so let others begin beside them, count as working no more once they end.
TEST(HandlerPool, AJobThatWaitedLeavesNoPlaceBehindWhenItEnds)
{
    HandlerPool pool(16, 2);
    QSemaphore gate, entered, ended;
    for (int job = 0; job < 2; ++job) {
        pool.Post([&](bool) {
            entered.release();
            gate.acquire();
            ended.release();
        });
    }
    ASSERT_TRUE(entered.tryAcquire(2, 5000));
    pool.Post([&](bool) { entered.release(); });
    ASSERT_TRUE(entered.tryAcquire(1, 5000)) << "the jobs that wait held up another";
    gate.release(2);
    ASSERT_TRUE(ended.tryAcquire(2, 5000));
    ExpectQuickJobsNoMoreAtOnceThanMayWork(pool);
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

TEST(HandlerPool, GivesBackThreadsThatHaveBeenIdleDownToThoseThatMayWork)
{
    constexpr auto IdleTime = 1000ms;
    QSemaphore gate;
    QSemaphore entered;
    HandlerPool pool(8, 2, IdleTime);
    const QSemaphoreReleaser openAtTheEnd(gate, 8);
    const auto wait = [&](int jobs) {
        for (int job = 0; job < jobs; ++job) {
            pool.Post([&](bool) {
                entered.release();
                gate.acquire();
            });
        }
        return entered.tryAcquire(jobs, 5000);
    };
    for (int crowd = 0; crowd < 2; ++crowd) {
        ASSERT_TRUE(wait(6)) << crowd;
        EXPECT_EQ(HandlerThreads(), 6);
        QElapsedTimer sinceIdle;
        sinceIdle.start();
        gate.release(6);
        std::this_thread::sleep_for(IdleTime / 5);
        EXPECT_EQ(HandlerThreads(), 6) << "threads were given back before they had been idle for long";
        // A quick job now and then, as after a crowd, goes to a thread that has just worked, so the others stay idle.
        // Each is over before the next, so that no two could need two threads.
        std::mutex mutex;
        std::set<std::thread::id> ranOn;
        QSemaphore ran;
        int jobs = 0;
        for (; jobs < 300 && HandlerThreads() > 2; ++jobs) {
            pool.Post([&](bool cancelled) {
                if (!cancelled) {
                    const std::lock_guard lock(mutex);
                    ranOn.insert(std::this_thread::get_id());
                }
                ran.release();
            });
            ASSERT_TRUE(ran.tryAcquire(1, 5000)) << "a quick job did not run";
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(HandlerThreads(), 2) << crowd;
        EXPECT_GE(sinceIdle.elapsed(), IdleTime.count()) << crowd;
        EXPECT_GT(jobs, 1) << crowd;
        const auto threadsThatRan = [&] {
            const std::lock_guard lock(mutex);
            return ranOn.size();
        }();
        // The thread that ran a job may, on a busy machine, not be asleep yet when the next comes, which then wakes the
        // one that slept before it; a pool that went round all its idle threads would use them all.
        EXPECT_LE(threadsThatRan, 2u) << "quick jobs went round the idle threads and kept them";
        std::this_thread::sleep_for(IdleTime + IdleTime / 5);
        EXPECT_EQ(HandlerThreads(), 2) << "the base was given back too";
    }
}

// A thread beyond those that may work is kept for half a minute after a crowd, in case another comes.
TEST(HandlerPool, ByDefaultGivesBackAThreadThatHasBeenIdleForHalfAMinute)
{
    QSemaphore gate;
    QSemaphore entered;
    HandlerPool pool(4, 1);
    const QSemaphoreReleaser openAtTheEnd(gate, 3);
    for (int job = 0; job < 3; ++job) {
        pool.Post([&](bool) {
            entered.release();
            gate.acquire();
        });
    }
    ASSERT_TRUE(entered.tryAcquire(3, 5000));
    ASSERT_EQ(HandlerThreads(), 3);
    // Before the threads can be idle, so that however late this thread runs, their idle time is timed whole.
    QElapsedTimer idle;
    idle.start();
    gate.release(3);
    EXPECT_TRUE(WaitUntil([] { return HandlerThreads() == 1; }, 60s)) << "threads were kept for a minute";
    EXPECT_GE(idle.elapsed(), 30'000) << "threads were given back before half a minute";
}

} // namespace vellum::test
