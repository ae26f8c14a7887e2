/*
 * Runs one operation on a QThread with its own database connection and an ExchangeSession rebuilt
 * from values copied out of the window's session; the worker's UI and window calls go back through
 * a shared ThreadRelay. The worker writes its outcome into a shared Result; when the thread
 * finishes, a queued workerEnded on this object's thread reads it, shows a failure or the stop,
 * emits finished and runs the continuation. One CancelToken, a member, is seen by both threads,
 * and the destructor waits for the worker before it goes away.
 */
#include "session/OperationThread.h"

#include "core/ThreadRelay.h"
#include "db/Database.h"
#include "exchange/ExchangeSession.h"
#include "session/RelayedInteraction.h"

#include <QThread>
#include <atomic>

struct OperationThread::Result {
    OperationOutcome outcome = OperationOutcome::Done;
    QString error;
};

namespace {

QString uniqueConnectionName()
{
    // Atomic so concurrent operations get distinct names: operation-1, operation-2 and so on.
    static std::atomic<int> next{1};
    return QStringLiteral("operation-%1").arg(next++);
}

}  // namespace

OperationThread::OperationThread(ExchangeSession &windowSession, Work work, Continuation then, QObject *parent)
    : QObject(parent), m_window(windowSession), m_work(std::move(work)), m_then(std::move(then)),
      m_relay(std::make_shared<ThreadRelay>()), m_result(std::make_shared<Result>())
{
}

OperationThread::~OperationThread()
{
    if (m_thread) {
        // Cancel, then close the relay so a worker blocked on the window goes on, before waiting
        // for it.
        m_token.cancel();
        m_relay->close();  // a waiting worker goes on without its answer
        m_thread->wait();
        delete m_thread;
    }
    m_relay->close();
}

void OperationThread::start()
{
    // A second start while a worker runs does nothing.
    if (m_thread)
        return;
    // The lambda gets copies and pointers taken here, so it never reads m_window or this; the
    // relay and Result are shared_ptrs it holds as well.
    ExchangeSession &w = m_window;
    const QString dbPath = w.db().path();
    Settings *settings = &w.settings();
    const QString dataDir = w.dataDir();
    Interaction *ui = &w.ui();
    SessionHost *host = &w.host();
    const Clock *clock = &w.clock();
    const QString address = w.sftpAddressField;
    const QString port = w.sftpPortField;
    std::shared_ptr<ThreadRelay> relay = m_relay;
    std::shared_ptr<Result> result = m_result;
    CancelToken *token = &m_token;
    Work work = m_work;

    m_thread = QThread::create([=] {
        try {
            // Opened and closed on this thread: a connection serves one thread.
            Database db(dbPath, uniqueConnectionName());
            RelayedInteraction relayed(relay, *ui, *token);
            CancellableInteraction cancellable(relayed, *token);
            RelayedSessionHost relayedHost(relay, *host);
            ExchangeSession session(db, *settings, dataDir, cancellable, relayedHost, *clock);
            session.sftpAddressField = address;
            session.sftpPortField = port;
            session.setCancelToken(token);
            OperationContext context{db, *settings, cancellable, relayedHost, session, *token};
            work(context);
            // An operation that caught its own stop and reported it as an
            // error was stopped, not done.
            if (token->cancelled() && relayed.silencedByCancel())
                result->outcome = OperationOutcome::Cancelled;
        } catch (const OperationCancelled &) {
            result->outcome = OperationOutcome::Cancelled;
        } catch (const AppError &e) {
            // An error raised after a stop counts as the stop; its text is still kept.
            result->outcome = token->cancelled() ? OperationOutcome::Cancelled : OperationOutcome::Failed;
            result->error = e.message();
        } catch (const std::exception &e) {
            result->outcome = token->cancelled() ? OperationOutcome::Cancelled : OperationOutcome::Failed;
            result->error = QString::fromLocal8Bit(e.what());
        }
    });
    // Queued, so workerEnded runs on this object's thread after the worker's earlier posts.
    connect(m_thread, &QThread::finished, this, &OperationThread::workerEnded, Qt::QueuedConnection);
    m_thread->start();
}

void OperationThread::cancel()
{
    m_token.cancel();
}

void OperationThread::workerEnded()
{
    // Ignored when no worker is recorded.
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Everything the worker posted before it ended has been shown by now:
    // posted calls run in order, and this one was posted last.
    m_relay->close();
    // Copied out of the shared Result so outcome() and errorText() still answer after the run.
    m_outcome = m_result->outcome;
    m_error = m_result->error;
    Interaction &ui = m_window.ui();
    if (m_outcome == OperationOutcome::Failed)
        ui.showError(m_error);
    else if (m_outcome == OperationOutcome::Cancelled)
        ui.setFinalStatus(cancelledText());
    // Order: the error or stop text is shown first, then finished, then the continuation, which
    // may start the next operation.
    Q_EMIT finished(m_outcome);
    if (m_then)
        m_then(m_outcome);
}
