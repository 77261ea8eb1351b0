// What an answer holds while it is being sent, such as room in a budget that callers share. Its owner sees how quickly
// the answer's reader takes it, and can ask for it back when somebody else waits for that room; the listener then cuts
// the answer. For any thread.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <optional>

namespace vellum::http {

class AnswerHold
{
public:
    // By the listener while the answer goes: the reader has taken `bytes` in the `milliseconds` it was watched.
    void Taken(quint64 bytes, qint64 milliseconds)
    {
        m_bytes.store(bytes, std::memory_order_relaxed);
        m_milliseconds.store(milliseconds, std::memory_order_release);
    }

    // Bytes a second; nothing until the listener has watched the reader for a while.
    std::optional<double> Pace() const
    {
        const qint64 milliseconds = m_milliseconds.load(std::memory_order_acquire);
        if (milliseconds <= 0)
            return std::nullopt;
        return static_cast<double>(m_bytes.load(std::memory_order_relaxed)) * 1000 / static_cast<double>(milliseconds);
    }

    // By the owner: the answer is to be cut, so that what it holds comes back.
    void Reclaim() { m_reclaimed.store(true, std::memory_order_relaxed); }
    bool Reclaimed() const { return m_reclaimed.load(std::memory_order_relaxed); }

private:
    std::atomic<quint64> m_bytes = 0;
    std::atomic<qint64> m_milliseconds = 0;
    std::atomic<bool> m_reclaimed = false;
};

} // namespace vellum::http
