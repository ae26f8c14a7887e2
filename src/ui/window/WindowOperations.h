#pragma once

#include "session/OperationThread.h"

#include <QObject>
#include <QPointer>

class ExchangeSession;
class QPushButton;
class WindowInteraction;

// The window's one busy state: one operation at a time, its domain code on
// a worker thread (OperationThread). While it runs, `busyChanged(true)`
// lets the pages disable every button that starts an operation, "Отмена"
// is enabled, and the window's own connection waits only briefly for the
// database, so a write that clashes with the operation is refused with a
// message instead of freezing the window. Browsing, filtering and
// composing the order go on.
class WindowOperations : public QObject {
    Q_OBJECT
public:
    WindowOperations(ExchangeSession &windowSession, WindowInteraction &ui, QPushButton *cancelButton,
                     QObject *parent = nullptr);
    ~WindowOperations() override;

    bool busy() const { return m_current != nullptr; }
    // Starts `work` on a worker; `then` runs on this thread after the busy
    // state has ended. False, doing nothing, while another operation runs or
    // once the window is closing.
    bool run(OperationThread::Work work, OperationThread::Continuation then = {});
    // "Отмена": the running operation stops at its next safe point.
    void cancel();
    // The window closes: cancels and waits for the end, letting the window's
    // events run (a question from the worker still gets its answer). From
    // now on run() refuses, so a continuation cannot start a follow-up (the
    // program update after a price update) behind the closing window.
    void cancelAndWait();
    bool closing() const { return m_closing; }

    // The window's connection waits this long for a lock during an operation.
    static constexpr int BusyTimeoutMs = 300;
    static constexpr int IdleTimeoutMs = 10000;

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    ExchangeSession &m_session;
    WindowInteraction &m_ui;
    QPointer<QPushButton> m_cancel;
    OperationThread *m_current = nullptr;
    bool m_closing = false;
};
