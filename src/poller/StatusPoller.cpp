#include "StatusPoller.h"

#include "PollerInbox.h"

#include "core/ThreadRelay.h"

#include <QEventLoop>
#include <QThread>

StatusPoller::StatusPoller(std::function<PollerSnapshot()> snapshot, PollerInbox &inbox, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_inbox(inbox), m_relay(std::make_shared<ThreadRelay>())
{
}

StatusPoller::~StatusPoller()
{
    // Once the window is gone pending and later notices are dropped, and the
    // run carries on to its end without them; its files wait in the folder
    // for the next start.
    m_relay->close();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void StatusPoller::pause()
{
    m_paused = true;
    QEventLoop loop;
    connect(this, &StatusPoller::runFinished, &loop, &QEventLoop::quit);
    while (m_thread)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool StatusPoller::tick()
{
    if (m_thread || m_paused)
        return false;
    const PollerSnapshot snapshot = m_snapshot();
    std::shared_ptr<ThreadRelay> relay = m_relay;
    // Called on the worker; each body runs here, on this object's thread.
    auto onThisThread = [relay](std::function<void()> fn) {
        relay->call<bool>([fn = std::move(fn)] {
            fn();
            return true;
        });
    };
    PollerHooks hooks;
    hooks.notifyRejections = [this, onThisThread] { onThisThread([this] { Q_EMIT rejectionsFound(); }); };
    hooks.notifyNewVersion = [this, onThisThread](const QString &v) {
        onThisThread([this, v] { Q_EMIT versionOffered(v); });
    };
    hooks.handOver = [this, onThisThread](const QString &path) {
        onThisThread([this, path] { m_inbox.handOver(path); });
    };
    hooks.tell = [this, onThisThread](const QString &text) { onThisThread([this, text] { m_inbox.tell(text); }); };
    auto report = std::make_shared<PollReport>();
    m_thread = QThread::create([snapshot, hooks, report] { *report = RunStatusPoll(snapshot, hooks); });
    connect(m_thread, &QThread::finished, this, [this, report] {
        m_thread->deleteLater();
        m_thread = nullptr;
        Q_EMIT runFinished(*report);
    });
    m_thread->start(QThread::LowPriority);
    return true;
}
