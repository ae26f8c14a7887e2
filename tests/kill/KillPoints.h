#pragma once

#include <QtGlobal>
#include <deque>
#include <random>
#include <vector>

// When a kill test kills its operation: one point in each of `count` equal
// slices of the middle of the work, so the kills cover all of it, its start
// and end included. The points are drawn from the seed as fractions of the
// work's time, so one seed gives the same points on a fast build and on a
// slow one; the time itself is measured in this run, first by the
// uninterrupted run, then by every run that ended before its point (it did
// the whole work). A point that found the work already ended is tried once
// more on that fresher measure.
class KillPoints {
public:
    KillPoints(std::mt19937_64 &rng, qint64 workMs, int count) : m_workMs(workMs), m_retried(size_t(count), false)
    {
        const double slice = 0.92 / count;
        for (int i = 0; i < count; ++i) {
            m_fractions.push_back(0.03 + slice * (i + std::uniform_real_distribution<double>(0, 1)(rng)));
            m_pending.push_back(i);
        }
    }

    // Moves to the next run; false when every point has had its runs.
    bool next()
    {
        if (m_pending.empty())
            return false;
        m_current = m_pending.front();
        m_pending.pop_front();
        m_ran = false;
        return true;
    }
    int delayMs() const { return int(m_fractions[size_t(m_current)] * double(m_workMs)); }

    // The run at delayMs() was killed, or it ended by itself after `ranMs`.
    void ran(bool killed, qint64 ranMs)
    {
        m_ran = true;
        ++m_runs;
        if (killed) {
            ++m_killed;
            return;
        }
        m_workMs = ranMs;
        if (!m_retried[size_t(m_current)]) {
            m_retried[size_t(m_current)] = true;
            m_pending.push_front(m_current);
        }
    }

    int count() const { return int(m_fractions.size()); }
    int killed() const { return m_killed; }  // points, each killed at most once
    int runs() const { return m_runs; }
    bool allRun() const { return m_pending.empty() && m_ran; }

private:
    qint64 m_workMs;
    std::vector<double> m_fractions;
    std::vector<bool> m_retried;
    std::deque<int> m_pending;
    int m_current = -1;
    bool m_ran = false;
    int m_killed = 0;
    int m_runs = 0;
};
