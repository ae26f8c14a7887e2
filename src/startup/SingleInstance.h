#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running program per data directory; a lock file stands in for the
// named mutex and is released when the process ends, however it ends.
class SingleInstance {
public:
    // `waitMs`: how long to wait for a copy that holds the lock to end.
    explicit SingleInstance(const QString &dataDir, int waitMs = 0);
    ~SingleInstance();
    // False when another instance holds the lock, or the lock could not be
    // made at all (then problem() says why).
    bool acquired() const { return m_acquired; }
    // Empty when the lock was taken or another instance holds it; otherwise
    // why the data directory cannot be locked (no write access, say).
    QString problem() const { return m_problem; }
    // True when another copy held the lock at first; then waitedMs() says for
    // how long this one waited, whether it got the lock in the end or not.
    bool contended() const { return m_contended; }
    int waitedMs() const { return m_waitedMs; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    bool m_contended = false;
    int m_waitedMs = 0;
    QString m_problem;
};
