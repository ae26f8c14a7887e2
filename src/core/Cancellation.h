#pragma once

#include "core/AppError.h"
#include "core/Interaction.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

// Thrown where an operation notices it was asked to stop. The operation
// unwinds exactly as after any other failure at that point (transactions roll
// back, temporary files go), so a stop never leaves more than a failure would.
class OperationCancelled : public AppError {
public:
    OperationCancelled() : AppError(QStringLiteral("Операция отменена")) {}
};

// The "Отмена" of one operation, shared between the thread that asks for the
// stop and the thread that does the work. Hooks interrupt calls that would
// otherwise block past the stop (a socket waiting for a silent server).
class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken &) = delete;
    CancelToken &operator=(const CancelToken &) = delete;

    // Any thread; the hooks registered now run once, on the calling thread.
    // A hook must be quick and must not call back into the token.
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    void throwIfCancelled() const
    {
        if (cancelled())
            throw OperationCancelled();
    }

    // A hook added after cancel() runs at once. The id removes it again;
    // remove before whatever the hook touches goes away.
    int addHook(std::function<void()> hook);
    void removeHook(int id);

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::map<int, std::function<void()>> m_hooks;
    int m_nextId = 1;
};

// Registers a hook for the lifetime of a scope (a blocking transfer).
class CancelHookScope {
public:
    CancelHookScope(CancelToken *token, std::function<void()> hook)
        : m_token(token), m_id(token ? token->addHook(std::move(hook)) : 0)
    {
    }
    ~CancelHookScope()
    {
        if (m_token)
            m_token->removeHook(m_id);
    }
    CancelHookScope(const CancelHookScope &) = delete;
    CancelHookScope &operator=(const CancelHookScope &) = delete;

private:
    CancelToken *m_token;
    int m_id;
};

// An operation's Interaction with a stop in it: status and progress calls are
// the operation's safe points, and there a requested stop throws
// OperationCancelled; so does an error to be shown after the stop (a failure
// the stop caused). Questions asked after the stop answer "no".
class CancellableInteraction : public Interaction {
public:
    CancellableInteraction(Interaction &inner, CancelToken &token) : m_inner(inner), m_token(token) {}

    CancelToken &token() { return m_token; }

    void setStatus(const QString &text) override;
    void setFinalStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override { m_inner.showMessage(text); }
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;

private:
    Interaction &m_inner;
    CancelToken &m_token;
};
