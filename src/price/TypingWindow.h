#pragma once

#include "core/Clock.h"

// "Was the previous key recent?": a window that each key restarts and that
// closes a fixed time after it. It stands for the one-shot timers of the
// type-ahead (2 s) and of quantity typing (3 s), read from an injectable
// clock so that tests need no sleeps.
class TypingWindow {
public:
    TypingWindow(const Clock &clock, qint64 milliseconds) : m_clock(clock), m_ms(milliseconds) {}

    bool running() const { return m_open && m_started.msecsTo(m_clock.now()) < m_ms; }
    void restart()
    {
        m_started = m_clock.now();
        m_open = true;
    }
    void stop() { m_open = false; }
    qint64 milliseconds() const { return m_ms; }

private:
    const Clock &m_clock;
    qint64 m_ms;
    QDateTime m_started;
    bool m_open = false;
};
