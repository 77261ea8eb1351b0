/*
 * Keeps jobs sorted by their due time, and one watcher thread hands each to the pool when it is
 * due. Post, Stop and the watcher share the map under one mutex, but jobs run outside it.
 */
#include "platform/http/delayed_jobs.h"

#include <pthread.h>

namespace vellum::http {

DelayedJobs::DelayedJobs(HandlerPool& pool)
    : m_pool(pool)
    , m_watcher([this] { Watch(); })
{
}

DelayedJobs::~DelayedJobs()
{
    Stop();
}

bool DelayedJobs::Post(std::chrono::milliseconds delay, HandlerPool::Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_jobs.emplace(Clock::now() + delay, std::move(job));
    }
    // The new job may be due before the one the watcher sleeps for, so it has to look again.
    m_changed.notify_one();
    return true;
}

void DelayedJobs::Stop()
{
    std::multimap<Clock::time_point, HandlerPool::Job> waiting;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        waiting.swap(m_jobs);
    }
    m_changed.notify_all();
    m_watcher.join();
    for (const auto& [due, job] : waiting)
        job(true);
}

int DelayedJobs::Waiting()
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_jobs.size());
}

void DelayedJobs::Watch()
{
    pthread_setname_np(pthread_self(), "http-later");
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_jobs.empty()) {
            m_changed.wait(lock);
            continue;
        }
        // The time is copied because Stop can empty the map while the wait has let go of the lock.
        if (const auto first = m_jobs.begin()->first; Clock::now() < first) {
            m_changed.wait_until(lock, first);
            continue;
        }
        // Taken out before unlocking, so that Stop cannot cancel it as well.
        auto job = std::move(m_jobs.begin()->second);
        m_jobs.erase(m_jobs.begin());
        // The pool takes its own lock, and may run a cancelled job at once.
        lock.unlock();
        if (!m_pool.Post(job))
            job(true);
        lock.lock();
    }
}

} // namespace vellum::http
