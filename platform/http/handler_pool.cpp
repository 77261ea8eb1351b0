#include "platform/http/handler_pool.h"

#include "platform/core/brief_lock.h"
#include "platform/http/processors.h"

#include <algorithm>

#include <pthread.h>

namespace vellum::http {

unsigned HandlerPool::DefaultWorking()
{
    return SplitOf(UsableProcessors()).handlers;
}

HandlerPool::HandlerPool(unsigned threads, unsigned working, std::chrono::milliseconds idleTime)
    : m_limit(std::max(threads, 1u))
    , m_working(std::clamp<size_t>(working, 1, m_limit))
    , m_idleTime(idleTime)
{
    // It is only needed when jobs can outnumber the threads that may work at once.
    if (m_limit > m_working)
        m_watcher = std::thread([this] { Watch(); });
}

HandlerPool::~HandlerPool()
{
    Stop();
}

bool HandlerPool::Post(Job job)
{
    auto lock = LockBriefly(m_mutex);
    if (m_stopping)
        return false;
    const bool wasIdle = m_running == 0 && m_queue.empty();
    m_queue.push_back(std::move(job));
    Wakes wakes;
    Dispatch(wakes);
    auto ended = std::exchange(m_ended, {});
    lock.unlock();
    Wake(wakes);
    Join(std::move(ended));
    // The watcher sleeps while there is nothing to watch.
    if (wasIdle)
        m_watchWakes.notify_one();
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
        for (Worker* sleeping : m_sleeping)
            sleeping->wake->notify_one();
    }
    m_watchWakes.notify_all();
    for (const Job& job : waiting)
        job(true);
    // No thread is added or retired once stopping.
    for (auto& worker : m_workers)
        worker.thread.join();
    Join(std::exchange(m_ended, {}));
    if (m_watcher.joinable())
        m_watcher.join();
}

void HandlerPool::Retire(Worker& worker)
{
    m_ended.push_back(std::move(worker.thread));
    m_workers.remove_if([&](const Worker& other) { return &other == &worker; });
}

void HandlerPool::Join(std::vector<std::thread> ended)
{
    // Each has left the lock for good, and does nothing more.
    for (auto& thread : ended)
        thread.join();
}

void HandlerPool::NoteWaiting(Clock::time_point now)
{
    for (Worker& worker : m_workers) {
        if (!worker.waits && worker.since != Clock::time_point() && now - worker.since >= Round) {
            worker.waits = true;
            ++m_waiting;
        }
    }
}

void HandlerPool::Wake(const Wakes& wakes)
{
    for (const auto& wake : wakes)
        wake->notify_one();
}

void HandlerPool::Dispatch(Wakes& wakes)
{
    size_t working = Working() + m_wakes + m_starting;
    while (working < m_working && m_queue.size() > m_wakes + m_starting) {
        if (!m_sleeping.empty()) {
            Worker& sleeping = *m_sleeping.back();
            m_sleeping.pop_back();
            sleeping.granted = true;
            ++m_wakes;
            wakes.append(sleeping.wake);
        } else if (m_workers.size() < m_limit) {
            ++m_starting;
            // The new thread needs the lock before it looks at its worker, so the worker is whole by then.
            auto& worker = m_workers.emplace_back();
            worker.thread = std::thread([this, &worker] { Work(worker); });
        } else {
            return;
        }
        ++working;
    }
}

void HandlerPool::Work(Worker& worker)
{
    pthread_setname_np(pthread_self(), "http-handler");
    auto lock = LockBriefly(m_mutex);
    --m_starting;
    // A thread that was woken or started for a job takes it; one that has just ended a job takes another only while
    // fewer than `working` others work.
    bool granted = true;
    for (;;) {
        if (!m_queue.empty() && (granted || Working() < m_working)) {
            const Job job = std::move(m_queue.front());
            m_queue.pop_front();
            worker.since = Clock::now();
            ++m_running;
            lock.unlock();
            job(false);
            LockBriefly(lock);
            worker.since = {};
            --m_running;
            if (std::exchange(worker.waits, false))
                --m_waiting;
            granted = false;
            continue;
        }
        if (m_stopping)
            return;
        m_sleeping.push_back(&worker);
        worker.wake->wait_for(lock, m_idleTime, [&] { return m_stopping || worker.granted; });
        granted = std::exchange(worker.granted, false);
        if (granted) {
            --m_wakes;
            continue;
        }
        std::erase(m_sleeping, &worker);
        if (!m_stopping && m_workers.size() > m_working)
            return Retire(worker);
    }
}

void HandlerPool::Watch()
{
    pthread_setname_np(pthread_self(), "http-watcher");
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_running == 0 && m_queue.empty()) {
            m_watchWakes.wait(lock, [this] { return m_stopping || m_running > 0 || !m_queue.empty(); });
            continue;
        }
        // A job that has run for a round no longer counts as working, so this lets another begin beside it.
        // Looking twice a round, it sees a job that waits a round and a half after it began at the latest.
        m_watchWakes.wait_for(lock, Round / 2, [this] { return m_stopping; });
        NoteWaiting(Clock::now());
        Wakes wakes;
        Dispatch(wakes);
        if (!wakes.isEmpty()) {
            lock.unlock();
            Wake(wakes);
            lock.lock();
        }
    }
}

} // namespace vellum::http
