#pragma once

#include "StatusPoll.h"

#include <QObject>
#include <memory>

class PollerInbox;
class QThread;
class ThreadRelay;

// Timer2's poller: each tick starts one run on a worker thread of lower
// priority with a snapshot taken now, on the user-interface thread. The
// run's notices are carried to this object's thread as signals and the run
// waits for them; its rejection files go to the inbox. A tick while a run is
// still busy is skipped: overlapping runs would only race each other for
// the same files.
class StatusPoller : public QObject {
    Q_OBJECT
public:
    // `snapshot` runs on this thread at each tick; `inbox` lives on it too.
    StatusPoller(std::function<PollerSnapshot()> snapshot, PollerInbox &inbox, QObject *parent = nullptr);
    // Waits for a busy run; notices it would still give are dropped.
    ~StatusPoller() override;

    // Starts a run; false when one is still busy or the poller is paused.
    bool tick();
    bool busy() const { return m_thread != nullptr; }
    // For maintenance of the database file: no run starts until resume(),
    // and a busy run is waited for (its notices still reach this thread).
    void pause();
    void resume() { m_paused = false; }

Q_SIGNALS:
    // NotifyRejections: the server holds rejection files for this client.
    void rejectionsFound();
    // NotifyNewVersion: the server offers another program version.
    void versionOffered(const QString &version);
    void runFinished(const PollReport &report);

private:
    std::function<PollerSnapshot()> m_snapshot;
    PollerInbox &m_inbox;
    std::shared_ptr<ThreadRelay> m_relay;
    QThread *m_thread = nullptr;
    bool m_paused = false;
};
