#include "core/Cancellation.h"

void CancelToken::cancel()
{
    // The hooks run under the lock: once removeHook() has returned, a hook
    // is not running and will not run, so it may touch what its scope owns.
    std::lock_guard lock(m_mutex);
    if (m_cancelled.exchange(true, std::memory_order_acq_rel))
        return;
    for (auto &[id, hook] : m_hooks)
        hook();
}

int CancelToken::addHook(std::function<void()> hook)
{
    {
        std::lock_guard lock(m_mutex);
        if (!cancelled()) {
            const int id = m_nextId++;
            m_hooks.emplace(id, std::move(hook));
            return id;
        }
    }
    hook();
    return 0;
}

void CancelToken::removeHook(int id)
{
    std::lock_guard lock(m_mutex);
    m_hooks.erase(id);
}

void CancellableInteraction::setStatus(const QString &text)
{
    m_token.throwIfCancelled();
    m_inner.setStatus(text);
}

void CancellableInteraction::setFinalStatus(const QString &text)
{
    // The final text belongs to an operation that has finished its work; a
    // stop asked for now has nothing left to stop.
    m_inner.setFinalStatus(text);
}

void CancellableInteraction::showError(const QString &text)
{
    // A failure after a stop is the stop's doing: the operation ends here
    // with the stop instead of reporting what the stop broke.
    m_token.throwIfCancelled();
    m_inner.showError(text);
}

void CancellableInteraction::setProgress(int maximum, int position)
{
    m_token.throwIfCancelled();
    m_inner.setProgress(maximum, position);
}

bool CancellableInteraction::askYesNo(const QString &question)
{
    if (m_token.cancelled())
        return false;
    return m_inner.askYesNo(question);
}

QString CancellableInteraction::chooseOpenFile(const QString &caption, const QString &filter)
{
    if (m_token.cancelled())
        return {};
    return m_inner.chooseOpenFile(caption, filter);
}

QString CancellableInteraction::chooseSaveFile(const QString &caption, const QString &filter,
                                               const QString &suggestedName)
{
    if (m_token.cancelled())
        return {};
    return m_inner.chooseSaveFile(caption, filter, suggestedName);
}
