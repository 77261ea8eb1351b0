// Jobs that go to a handler pool later, for handlers that wait for their turn without holding a thread.
#pragma once

#include "platform/http/handler_pool.h"

#include <map>

namespace vellum::http {

// Posts each job to the pool once its delay is over, on one thread of its own. For any thread.
class DelayedJobs
{
public:
    explicit DelayedJobs(HandlerPool& pool);
    ~DelayedJobs();
    Q_DISABLE_COPY_MOVE(DelayedJobs)

    // False once stopping, and the job is not run.
    bool Post(std::chrono::milliseconds delay, HandlerPool::Job job);

    // Cancels the jobs that wait. Those that it has posted are the pool's.
    void Stop();

    int Waiting();

private:
    using Clock = std::chrono::steady_clock;

    void Watch();

    HandlerPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, HandlerPool::Job> m_jobs; // in the order of their time, then of their coming
    bool m_stopping = false;
    std::thread m_watcher;
};

} // namespace vellum::http
