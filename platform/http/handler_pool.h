// The threads on which a listener's handlers run.
#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vellum::http {

// Runs jobs in their order, on at most `threads` threads of its own, which it starts when they are first needed.
//
// While the jobs are quick, only `working` of them run at once: more would not make them any faster, only contend for
// the processors and the locks. A job that has run for a round is taken to be waiting (for the archive, say), and then
// another job may start in its place, up to `threads` in all. So a handler that waits holds up the others for a round
// and a half at most, and those that wait their turn go on when all threads are taken. A thread beyond the `working`
// ones that has had nothing to do for `idleTime` ends, so that a crowd leaves no threads behind it.
class HandlerPool
{
public:
    // Given true when the pool stops before the job could run.
    using Job = std::function<void(bool cancelled)>;

    static constexpr std::chrono::milliseconds Round{10};

    // The handlers' share of the processors that the process may use; the rest is for the threads that read and write
    // the connections, and for the system's own work on the network.
    static unsigned DefaultWorking();

    explicit HandlerPool(unsigned threads, unsigned working = DefaultWorking(),
                         std::chrono::milliseconds idleTime = std::chrono::seconds(30));
    ~HandlerPool();
    Q_DISABLE_COPY_MOVE(HandlerPool)

    // For any thread. False once stopping, and the job is not run.
    bool Post(Job job);

    // Cancels the jobs that wait, and waits for those that run.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    struct Worker
    {
        std::thread thread;
        Clock::time_point since{}; // when its job began; the epoch while it has none
        bool waits = false;        // its job has been seen to run for a round
        // Shared with whoever wakes it, who does so after letting go of the lock, so that the woken thread does not
        // at once wait for that lock; by then the worker may have ended.
        std::shared_ptr<std::condition_variable> wake = std::make_shared<std::condition_variable>();
        bool granted = false; // woken for a job
    };

    void Work(Worker& worker);
    // With the lock held: takes the worker's thread out, to be joined by another. The worker is gone then.
    void Retire(Worker& worker);
    // Joins the threads that have ended.
    static void Join(std::vector<std::thread> ended);
    void Watch();
    // With the lock held: the jobs that run, but those that the watcher saw run for a round. Looking at each
    // worker's start would cost every request a read of what every other thread wrote.
    size_t Working() const { return m_running - m_waiting; }
    // With the lock held, for the watcher: notes the jobs that have run for a round.
    void NoteWaiting(Clock::time_point now);
    // With the lock held: starts threads for the jobs that wait, or grants them to sleeping ones, who are to be woken
    // once the lock is let go, while fewer than `working` work.
    using Wakes = QVarLengthArray<std::shared_ptr<std::condition_variable>, 8>;
    void Dispatch(Wakes& wakes);
    static void Wake(const Wakes& wakes);

    const size_t m_limit;
    const size_t m_working;
    const std::chrono::milliseconds m_idleTime;
    std::mutex m_mutex;
    std::condition_variable m_watchWakes;
    std::deque<Job> m_queue;
    std::list<Worker> m_workers;      // a list, so that each worker keeps its place
    std::vector<std::thread> m_ended; // of workers that ended when they were idle, not yet joined
    // The last to fall asleep is the first woken, so that while the jobs are few the same threads take them, and the
    // others stay idle long enough to end.
    std::vector<Worker*> m_sleeping;
    size_t m_running = 0;  // jobs begun and not yet ended
    size_t m_waiting = 0;  // of those, the ones seen to run for a round
    size_t m_wakes = 0;    // granted to sleeping threads, not yet taken
    size_t m_starting = 0; // started, not yet at work
    bool m_stopping = false;
    std::thread m_watcher;
};

} // namespace vellum::http
