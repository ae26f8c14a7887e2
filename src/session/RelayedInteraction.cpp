/*
 * Carries a worker's Interaction and SessionHost calls to the window's objects through a
 * ThreadRelay. Status and progress go into a mutex-guarded Pending record, and schedule posts at
 * most one closure that takes the latest values and applies them on the window's thread. Messages,
 * errors and questions go through ask, which waits on a relay call and falls back to a given
 * answer once the CancelToken is cancelled. RelayedSessionHost posts its setters and waits only on
 * its two title reads.
 */
#include "session/RelayedInteraction.h"

#include "core/Cancellation.h"
#include "core/ThreadRelay.h"

#include <mutex>
#include <optional>

// Status and progress waiting to be shown; one update at a time is posted.
struct RelayedInteraction::Pending {
    std::mutex mutex;
    std::optional<QString> status;
    // Belongs to whatever status is pending; the last writer decides.
    bool statusFinal = false;
    std::optional<std::pair<int, int>> progress;
    // True while a closure is queued; that closure clears it under the lock, so an update arriving
    // after the values were taken posts a new one.
    bool posted = false;
};

RelayedInteraction::RelayedInteraction(std::shared_ptr<ThreadRelay> relay, Interaction &window, CancelToken &token)
    : m_relay(std::move(relay)), m_window(&window), m_token(token), m_pending(std::make_shared<Pending>())
{
}

void RelayedInteraction::schedule()
{
    // Called with the lock held.
    if (m_pending->posted)
        return;
    // posted keeps the relay's answer, so when the post is not accepted the next update tries
    // again.
    m_pending->posted = m_relay->post([pending = m_pending, window = m_window] {
        std::optional<QString> status;
        bool final = false;
        std::optional<std::pair<int, int>> progress;
        {
            std::lock_guard lock(pending->mutex);
            // Swapping empties the slots so each value is shown once; the window calls run after
            // the lock is released, so the worker is not held by them.
            status.swap(pending->status);
            final = pending->statusFinal;
            progress.swap(pending->progress);
            pending->posted = false;
        }
        if (status)
            final ? window->setFinalStatus(*status) : window->setStatus(*status);
        if (progress)
            window->setProgress(progress->first, progress->second);
    });
}

void RelayedInteraction::setStatus(const QString &text)
{
    std::lock_guard lock(m_pending->mutex);
    m_pending->status = text;
    // A plain status after a final one makes the pending status plain again.
    m_pending->statusFinal = false;
    schedule();
}

void RelayedInteraction::setFinalStatus(const QString &text)
{
    std::lock_guard lock(m_pending->mutex);
    m_pending->status = text;
    m_pending->statusFinal = true;
    schedule();
}

void RelayedInteraction::setProgress(int maximum, int position)
{
    std::lock_guard lock(m_pending->mutex);
    // Three setProgress(100, n) calls before the window runs give one post showing (100, 3).
    m_pending->progress = std::make_pair(maximum, position);
    schedule();
}

template <typename R> R RelayedInteraction::ask(std::function<R(Interaction &)> fn, R whenCancelled)
{
    // Once stopped there is no round trip at all.
    if (m_token.cancelled())
        return whenCancelled;
    CancelToken *token = &m_token;
    const std::optional<R> answer = m_relay->call<R>(
        [fn = std::move(fn), window = m_window, token, whenCancelled] {
            // Cancelled while this waited in the queue: nobody wants the answer.
            return token->cancelled() ? whenCancelled : fn(*window);
        },
        &m_token);
    // No answer or a stop during the wait both give whenCancelled, so a late answer is not acted
    // on.
    return answer && !m_token.cancelled() ? *answer : whenCancelled;
}

void RelayedInteraction::showMessage(const QString &text)
{
    if (m_token.cancelled()) {
        // Recorded so OperationThread can count an operation that caught its own stop as
        // cancelled.
        m_silenced = true;
        return;
    }
    // Through ask so the worker waits until the window has shown the message; the bool is dropped.
    ask<bool>(
        [text](Interaction &w) {
            w.showMessage(text);
            return true;
        },
        false);
}

void RelayedInteraction::showError(const QString &text)
{
    if (m_token.cancelled()) {
        m_silenced = true;  // most often the stop itself, caught and shown by the operation
        return;
    }
    ask<bool>(
        [text](Interaction &w) {
            w.showError(text);
            return true;
        },
        false);
}

bool RelayedInteraction::askYesNo(const QString &question)
{
    // A stopped operation reads no as the answer; the file choosers give an empty path.
    return ask<bool>([question](Interaction &w) { return w.askYesNo(question); }, false);
}

QString RelayedInteraction::chooseOpenFile(const QString &caption, const QString &filter)
{
    return ask<QString>([caption, filter](Interaction &w) { return w.chooseOpenFile(caption, filter); }, QString());
}

QString RelayedInteraction::chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName)
{
    return ask<QString>(
        [caption, filter, suggestedName](Interaction &w) { return w.chooseSaveFile(caption, filter, suggestedName); },
        QString());
}

RelayedSessionHost::RelayedSessionHost(std::shared_ptr<ThreadRelay> relay, SessionHost &window)
    : m_relay(std::move(relay)), m_window(&window)
{
}

QString RelayedSessionHost::windowTitle() const
{
    // Waits for the window's answer; an empty title when the call yields none.
    return m_relay->call<QString>([w = m_window] { return w->windowTitle(); }).value_or(QString());
}

void RelayedSessionHost::setWindowTitle(const QString &title)
{
    // Setters are posted and not waited for.
    m_relay->post([w = m_window, title] { w->setWindowTitle(title); });
}

QString RelayedSessionHost::baseTitle() const
{
    return m_relay->call<QString>([w = m_window] { return w->baseTitle(); }).value_or(QString());
}

void RelayedSessionHost::setBaseTitle(const QString &title)
{
    m_relay->post([w = m_window, title] { w->setBaseTitle(title); });
}

void RelayedSessionHost::setAnnouncementNotice(const QString &text)
{
    m_relay->post([w = m_window, text] { w->setAnnouncementNotice(text); });
}

void RelayedSessionHost::enableExchangeButtons()
{
    m_relay->post([w = m_window] { w->enableExchangeButtons(); });
}
