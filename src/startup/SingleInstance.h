#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running program per data directory; a lock file stands in for the
// named mutex and is released when the process ends, however it ends.
class SingleInstance {
public:
    explicit SingleInstance(const QString &dataDir);
    ~SingleInstance();
    // False when another instance holds the lock, or the lock could not be
    // made at all (then problem() says why).
    bool acquired() const { return m_acquired; }
    // Empty when the lock was taken or another instance holds it; otherwise
    // why the data directory cannot be locked (no write access, say).
    QString problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    QString m_problem;
};
