#pragma once

#include "StatusPoll.h"

#include <QObject>
#include <memory>

class QThread;

// Timer2's poller: each tick starts one run on a worker thread of lower
// priority with a snapshot taken now, on the user-interface thread. The
// run's calls into the window are carried to this object's thread and the
// run waits for them. A tick while a run is still busy is skipped:
// overlapping runs would only race each other for the same files.
class StatusPoller : public QObject {
    Q_OBJECT
public:
    // `snapshot` runs on this thread at each tick; `hooks` run on it too.
    StatusPoller(std::function<PollerSnapshot()> snapshot, PollerHooks hooks, QObject *parent = nullptr);
    // Waits for a busy run; calls it would still make into the window are dropped.
    ~StatusPoller() override;

    // Starts a run; false when one is still busy.
    bool tick();
    bool busy() const { return m_thread != nullptr; }

Q_SIGNALS:
    void runFinished(const PollReport &report);

private:
    struct Relay;
    std::function<PollerSnapshot()> m_snapshot;
    PollerHooks m_hooks;
    std::shared_ptr<Relay> m_relay;
    QThread *m_thread = nullptr;
};
