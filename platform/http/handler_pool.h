// The threads on which a listener's handlers run.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vellum::http {

// Runs jobs in their order, on at most `threads` threads of its own, which it starts when they are first needed. A job
// that finds them all at work waits for one to end.
class HandlerPool
{
public:
    // Given true when the pool stops before the job could run.
    using Job = std::function<void(bool cancelled)>;

    explicit HandlerPool(unsigned threads);
    ~HandlerPool();
    Q_DISABLE_COPY_MOVE(HandlerPool)

    // For any thread. False once stopping, and the job is not run.
    bool Post(Job job);

    // Cancels the jobs that wait, and waits for those that run.
    void Stop();

private:
    void Work();

    const size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_sleeping = 0;
    size_t m_wakes = 0;    // granted to sleeping threads, not yet taken
    size_t m_starting = 0; // started, not yet at work
    bool m_stopping = false;
};

} // namespace vellum::http
