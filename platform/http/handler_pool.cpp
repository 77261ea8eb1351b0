#include "platform/http/handler_pool.h"

#include <pthread.h>

namespace vellum::http {

HandlerPool::HandlerPool(unsigned threads)
    : m_limit(std::max(threads, 1u))
{
}

HandlerPool::~HandlerPool()
{
    Stop();
}

bool HandlerPool::Post(Job job)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return false;
    m_queue.push_back(std::move(job));
    // Each job that waits gets a thread of its own as long as there are any.
    bool wake = false;
    if (m_queue.size() > m_wakes + m_starting) {
        if (m_sleeping > m_wakes) {
            ++m_wakes;
            wake = true;
        } else if (m_threads.size() < m_limit) {
            ++m_starting;
            m_threads.emplace_back([this] { Work(); });
        }
    }
    lock.unlock();
    if (wake)
        m_wake.notify_one();
    return true;
}

void HandlerPool::Stop()
{
    std::deque<Job> waiting;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        waiting.swap(m_queue);
    }
    m_wake.notify_all();
    for (const Job& job : waiting)
        job(true);
    // No thread is added once stopping.
    for (auto& thread : m_threads)
        thread.join();
}

void HandlerPool::Work()
{
    pthread_setname_np(pthread_self(), "http-handler");
    std::unique_lock lock(m_mutex);
    --m_starting;
    for (;;) {
        if (!m_queue.empty()) {
            const Job job = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            job(false);
            lock.lock();
            continue;
        }
        if (m_stopping)
            return;
        ++m_sleeping;
        m_wake.wait(lock, [this] { return m_stopping || m_wakes > 0; });
        --m_sleeping;
        if (m_wakes > 0)
            --m_wakes;
    }
}

} // namespace vellum::http
