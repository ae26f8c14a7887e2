/*
 * Runs one window operation at a time on an OperationThread and ties its start and end to the
 * window. The busy state switches the cancel button, the SQLite busy timeout of the window's
 * connection and the busyChanged signal, while WindowInteraction's begin and end calls frame the
 * operation. The finished handler clears m_current before the continuation runs. cancelAndWait()
 * sets m_closing and then spins a local event loop until that handler has run.
 */
#include "ui/window/WindowOperations.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "exchange/ExchangeSession.h"
#include "ui/window/WindowInteraction.h"

#include <QEventLoop>
#include <QPushButton>

WindowOperations::WindowOperations(ExchangeSession &windowSession, WindowInteraction &ui, QPushButton *cancelButton,
                                   QObject *parent)
    : QObject(parent), m_session(windowSession), m_ui(ui), m_cancel(cancelButton)
{
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &WindowOperations::cancel);
}

WindowOperations::~WindowOperations()
{
    delete m_current;  // cancels and waits for a worker still running
}

bool WindowOperations::run(OperationThread::Work work, OperationThread::Continuation then)
{
    if (m_current || m_closing)
        return false;
    // The thread is a child of this object: the finished handler frees it with deleteLater, and
    // the destructor deletes one still running.
    m_current = new OperationThread(m_session, std::move(work), {}, this);
    connect(m_current, &OperationThread::finished, this, [this, then](OperationOutcome outcome) {
        m_current->deleteLater();
        // Cleared before `then` runs, so busy() is already false inside the continuation, and
        // run() accepts a follow-up there unless m_closing is set.
        m_current = nullptr;
        setBusy(false);
        m_ui.endOperation();
        if (then)
            then(outcome);
    });
    m_ui.beginOperation(true);
    setBusy(true);
    m_current->start();
    return true;
}

void WindowOperations::setBusy(bool busy)
{
    try {
        // During an operation a write from the window waits at most 300 ms for the worker's lock
        // before it fails. When idle, it waits 10000 ms.
        m_session.db().exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busy ? BusyTimeoutMs : IdleTimeoutMs));
    } catch (const AppError &) {
        // a closed connection (maintenance) has no timeout to change
    }
    if (m_cancel)
        m_cancel->setEnabled(busy);
    Q_EMIT busyChanged(busy);
}

void WindowOperations::cancel()
{
    if (m_current)
        m_current->cancel();
}

void WindowOperations::cancelAndWait()
{
    m_closing = true;
    if (!m_current)
        return;
    QEventLoop loop;
    connect(this, &WindowOperations::busyChanged, &loop, [&loop](bool busy) {
        if (!busy)
            loop.quit();
    });
    m_current->cancel();
    // The finished handler clears m_current before setBusy(false) emits and quits the loop.
    // Re-checking m_current therefore ends the wait only after that handler has run.
    while (m_current)
        loop.exec();
}
