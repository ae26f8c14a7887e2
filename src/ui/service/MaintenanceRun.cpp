/*
 * Runs a maintenance step synchronously for a modal dialog. For the step's duration it swaps the
 * dialog's buttons for "Отмена" and turns the step's outcome into a return value, a final status
 * or an error box. The cancel flag is a member shared by reference with the StopAtProgress
 * wrapper. The "Отмена" click handler and cancel() set it, and the wrapper reads it at each
 * progress or status call.
 */
#include "ui/service/MaintenanceRun.h"

#include "core/Cancellation.h"
#include "ui/window/WindowInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

// Forwards to the dialog's face; at a progress or status call it lets the
// dialog's own clicks in (the dialog is modal: nothing else takes input) and
// ends the step there once "Отмена" was pressed. It throws once: whatever
// the step reports while it unwinds goes through untouched.
class MaintenanceRun::StopAtProgress : public Interaction {
public:
    StopAtProgress(WindowInteraction &inner, const bool &requested) : m_inner(inner), m_requested(requested) {}

    void setStatus(const QString &text) override
    {
        m_inner.setStatus(text);
        stopHere();
    }
    void setFinalStatus(const QString &text) override { m_inner.setFinalStatus(text); }
    void setProgress(int maximum, int position) override
    {
        m_inner.setProgress(maximum, position);
        stopHere();
    }
    void showMessage(const QString &text) override { m_inner.showMessage(text); }
    void showError(const QString &text) override { m_inner.showError(text); }
    // Once cancel was requested, questions are answered "no" and file choosers return empty
    // without being shown, so the step takes its refusal path.
    bool askYesNo(const QString &question) override { return !m_requested && m_inner.askYesNo(question); }
    QString chooseOpenFile(const QString &caption, const QString &filter) override
    {
        return m_requested ? QString() : m_inner.chooseOpenFile(caption, filter);
    }
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override
    {
        return m_requested ? QString() : m_inner.chooseSaveFile(caption, filter, suggestedName);
    }

private:
    void stopHere()
    {
        // After the throw, further progress calls made during unwinding neither pump events nor
        // throw again.
        if (m_thrown)
            return;
        // Pumping events here is what lets the "Отмена" click run its handler and set the shared
        // flag during the synchronous step.
        QApplication::processEvents(QEventLoop::AllEvents);
        if (m_requested) {
            m_thrown = true;
            throw OperationCancelled();
        }
    }

    WindowInteraction &m_inner;
    // A reference to MaintenanceRun::m_cancelRequested, so a click seen during processEvents is
    // visible at once.
    const bool &m_requested;
    bool m_thrown = false;
};

MaintenanceRun::MaintenanceRun(QDialog *dialog, WindowInteraction &ui, QPushButton *cancel,
                               QList<QPushButton *> buttons)
    : m_dialog(dialog), m_ui(ui), m_cancel(cancel), m_buttons(std::move(buttons))
{
    m_cancel->setEnabled(false);
    // The dialog is the connection context, so the handler is disconnected when the dialog is
    // destroyed.
    QObject::connect(m_cancel, &QPushButton::clicked, m_dialog, [this] { m_cancelRequested = true; });
}

bool MaintenanceRun::run(Stop stop, const std::function<void(Interaction &)> &step)
{
    // A second run while one is in progress is refused and reports false.
    if (m_running)
        return false;
    m_running = true;
    m_cancelRequested = false;
    QList<QPushButton *> disabled;
    // Only the buttons enabled now are disabled and later re-enabled. Example: restore, disabled
    // because no copy exists, stays disabled afterwards.
    for (QPushButton *b : m_buttons)
        if (b->isEnabled()) {
            b->setEnabled(false);
            disabled << b;
        }
    m_cancel->setEnabled(stop == Stop::AtProgress);
    m_ui.beginOperation();
    bool finished = false;
    try {
        if (stop == Stop::AtProgress) {
            StopAtProgress stoppable(m_ui, m_cancelRequested);
            step(stoppable);
        } else {
            step(m_ui);
        }
        finished = true;
    } catch (const OperationCancelled &e) {
        m_ui.setFinalStatus(e.message());
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
    // The buttons are restored and the running state is cleared after either the normal or the
    // caught path.
    m_cancel->setEnabled(false);
    for (QPushButton *b : disabled)
        b->setEnabled(true);
    m_ui.endOperation();
    m_running = false;
    return finished;
}
