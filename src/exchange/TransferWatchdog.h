#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Ends a blocking call that has moved no data for too long, for libraries
// whose own time limit does not cover every wait (libssh 0.10's sftp_read and
// sftp_write wait for the server's reply past SSH_OPTIONS_TIMEOUT). While
// armed, a thread of its own runs `expire` once when touch() has not been
// called for the limit; `expire` must make the call return (shut its socket
// down) and must be quick. The thread starts with the first arm().
class TransferWatchdog {
public:
    explicit TransferWatchdog(std::function<void()> expire);
    ~TransferWatchdog();
    TransferWatchdog(const TransferWatchdog &) = delete;
    TransferWatchdog &operator=(const TransferWatchdog &) = delete;

    // Starts timing a call; clears expired().
    void arm(std::chrono::milliseconds limit);
    // Data moved: the limit counts from now.
    void touch();
    // The call is over; `expire` no longer runs for it.
    void disarm();
    // Whether `expire` ran since the last arm().
    bool expired() const { return m_expired.load(std::memory_order_acquire); }

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    std::function<void()> m_expire;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_armed = false;
    bool m_quit = false;
    Clock::duration m_limit{};
    std::atomic<Clock::rep> m_lastMove{0};
    std::atomic<bool> m_expired{false};
    std::thread m_thread;
};
