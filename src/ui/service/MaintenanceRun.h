#pragma once

#include "core/Interaction.h"

#include <QList>
#include <functional>

class QDialog;
class QPushButton;
class WindowInteraction;

// Runs the maintenance steps of a modal dialog (backup, restore, repair,
// compaction). They stay on the user-interface thread: they close, replace
// and reopen the window's own connection, which Qt lets only its thread use,
// and the dialog's modality already keeps the window from the database
// meanwhile. The dialog's "Отмена" stops a step at its next progress call,
// which unwinds it as a failure there would (the half copy goes, base.abs
// stays); progress calls let the dialog's clicks in for that.
class MaintenanceRun {
public:
    // `buttons` are disabled while a step runs; `cancel` is enabled then.
    MaintenanceRun(QDialog *dialog, WindowInteraction &ui, QPushButton *cancel, QList<QPushButton *> buttons);

    bool running() const { return m_running; }
    // A step that cannot be stopped runs without the "Отмена" (compaction: its
    // progress comes from inside the engine, where no stop may unwind).
    enum class Stop { AtProgress, None };
    // False when a step was already running and nothing was done. An error
    // is shown in a message box; a stop leaves "Операция отменена" in the
    // status line. True when the step ran to its end.
    bool run(Stop stop, const std::function<void(Interaction &)> &step);
    // The "Отмена", and what closing the dialog during a step does.
    void cancel() { m_cancelRequested = true; }

private:
    class StopAtProgress;

    QDialog *m_dialog;
    WindowInteraction &m_ui;
    QPushButton *m_cancel;
    QList<QPushButton *> m_buttons;
    bool m_running = false;
    bool m_cancelRequested = false;
};
