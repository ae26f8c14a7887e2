#include "SingleInstance.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &dataDir)
    : m_lock(std::make_unique<QLockFile>(dataDir + QStringLiteral("/veldana_mutex.lock")))
{
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
