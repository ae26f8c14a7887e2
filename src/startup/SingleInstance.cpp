#include "SingleInstance.h"

#include <QElapsedTimer>
#include <QLockFile>

SingleInstance::SingleInstance(const QString &dataDir, int waitMs)
    : m_lock(std::make_unique<QLockFile>(dataDir + QStringLiteral("/veldana_mutex.lock")))
{
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
    if (!m_acquired && m_lock->error() == QLockFile::LockFailedError) {
        m_contended = true;
        if (waitMs > 0) {
            QElapsedTimer waited;
            waited.start();
            m_acquired = m_lock->tryLock(waitMs);
            m_waitedMs = int(waited.elapsed());
        }
    }
    // Only a lock held by a running copy means "leave silently"; a lock that
    // cannot be written is a data directory the program cannot work in.
    if (!m_acquired && m_lock->error() != QLockFile::LockFailedError)
        m_problem =
            QStringLiteral("Нет доступа на запись в каталог данных %1: программа не может в нём работать").arg(dataDir);
}

SingleInstance::~SingleInstance() = default;
