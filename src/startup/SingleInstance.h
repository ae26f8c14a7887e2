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
    // False when another instance holds the lock.
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
