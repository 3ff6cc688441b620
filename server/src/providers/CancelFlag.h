#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tw::server {

// Tells a provider call on a worker thread to stop: the transfer aborts at its next progress
// check and a back-off wait ends at once. Set from any thread, once.
class CancelFlag {
public:
    void cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
    }
    bool isCancelled() const { return m_cancelled.load(); }

    // Waits `duration` unless cancelled first; true when cancelled.
    bool waitFor(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, duration, [this] { return m_cancelled.load(); });
    }

private:
    std::atomic<bool> m_cancelled { false };
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace tw::server
