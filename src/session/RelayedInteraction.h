#pragma once

#include "core/Interaction.h"
#include "exchange/SessionHost.h"

#include <memory>

class CancelToken;
class ThreadRelay;

// An operation's Interaction on a worker thread, carried to the window's on
// the relay's thread. Status and progress are posted without waiting and
// coalesce: however fast a transfer reports, one update at a time waits in
// the window's queue, showing the latest values. Messages and questions wait
// for the user; once the operation is cancelled they are not shown and a
// question answers "no", so the worker never waits for an answer that will
// not come.
class RelayedInteraction : public Interaction {
public:
    RelayedInteraction(std::shared_ptr<ThreadRelay> relay, Interaction &window, CancelToken &token);

    void setStatus(const QString &text) override;
    void setFinalStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;

    // A message or error left unshown because the operation was cancelled.
    bool silencedByCancel() const { return m_silenced; }

private:
    struct Pending;
    template <typename R> R ask(std::function<R(Interaction &)> fn, R whenCancelled);
    void schedule();

    std::shared_ptr<ThreadRelay> m_relay;
    Interaction *m_window;
    CancelToken &m_token;
    std::shared_ptr<Pending> m_pending;
    bool m_silenced = false;
};

// The session's view of the window from a worker: changes are posted, reads
// wait for the window's answer (at once: no user is asked).
class RelayedSessionHost : public SessionHost {
public:
    RelayedSessionHost(std::shared_ptr<ThreadRelay> relay, SessionHost &window);

    QString windowTitle() const override;
    void setWindowTitle(const QString &title) override;
    QString baseTitle() const override;
    void setBaseTitle(const QString &title) override;
    void setAnnouncementNotice(const QString &text) override;
    void enableExchangeButtons() override;

private:
    std::shared_ptr<ThreadRelay> m_relay;
    SessionHost *m_window;
};
