#include "TransferWatchdog.h"

TransferWatchdog::TransferWatchdog(std::function<void()> expire) : m_expire(std::move(expire)) {}

TransferWatchdog::~TransferWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TransferWatchdog::arm(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(m_mutex);
        m_limit = limit;
        m_lastMove.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        m_expired.store(false, std::memory_order_release);
        m_armed = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
    }
    m_wake.notify_all();
}

void TransferWatchdog::touch()
{
    // No lock and no wake-up: called for every chunk; the thread reads the
    // time when its deadline comes and waits on if data moved meanwhile.
    m_lastMove.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
}

void TransferWatchdog::disarm()
{
    // Under the lock: once this returns, `expire` is not running and will not
    // run for the call that ended.
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

void TransferWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_armed; });
        if (m_quit)
            return;
        const Clock::time_point deadline =
            Clock::time_point(Clock::duration(m_lastMove.load(std::memory_order_acquire))) + m_limit;
        if (Clock::now() < deadline) {
            m_wake.wait_until(lock, deadline);
            continue;
        }
        m_armed = false;
        m_expired.store(true, std::memory_order_release);
        m_expire();
    }
}
