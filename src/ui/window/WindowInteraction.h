#pragma once

#include "core/Interaction.h"

#include <QPointer>

class QLabel;
class Settings;
class QProgressBar;
class QWidget;

// Operations started from the window talk to the user through the status
// bar, the progress bar and message boxes.
class WindowInteraction : public Interaction {
public:
    WindowInteraction(QWidget *window, QLabel *status, QProgressBar *progress);

    void setStatus(const QString &text) override;
    void setFinalStatus(const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    QString chooseOpenFile(const QString &caption, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &filter, const QString &suggestedName) override;
    // Save dialogs open in the folder remembered for their kind of file (by
    // caption) and remember the one chosen; without this, wherever Qt starts.
    void setSaveFolders(Settings &settings) { m_settings = &settings; }

    // The edges of one window operation (WindowOperations, MaintenanceRun):
    // at its end the progress bar reads 0 % and the status line keeps the
    // operation's final text, or nothing when the operation left a running
    // state there.
    // `onWorker`: the operation runs on a worker thread, so this thread's
    // events run anyway and status and progress need not let them in.
    void beginOperation(bool onWorker = false);
    void endOperation();

private:
    enum class StatusState { Untouched, Running, Final };

    void showProgress(int maximum, int position);
    void letEventsRun();

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_status;
    QPointer<QProgressBar> m_progress;
    StatusState m_statusState = StatusState::Untouched;
    Settings *m_settings = nullptr;
    bool m_onWorker = false;
};
