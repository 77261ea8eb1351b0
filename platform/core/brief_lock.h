// Taking a mutex that its holders keep for a moment only, such as one that many threads take for every request.
#pragma once

#include <mutex>

namespace vellum {

// Tries again for a moment before it sleeps: a taker that sleeps must be woken by the holder, which costs each of them
// a call to the system, and that costs more than the moment of waiting it saves.
inline void LockBriefly(std::unique_lock<std::mutex>& lock)
{
    for (int tries = 0; tries < 100; ++tries) {
        if (lock.try_lock())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}

inline std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex)
{
    std::unique_lock lock(mutex, std::defer_lock);
    LockBriefly(lock);
    return lock;
}

} // namespace vellum
