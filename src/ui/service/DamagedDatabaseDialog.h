#pragma once

#include <QDialog>
#include <memory>

class BackupCopyList;
class Clock;
class MaintenanceRun;
class QProgressBar;
class QPushButton;
class WindowInteraction;
class Workspace;

// Shown at start instead of the main window when base.abs does not open:
// says so, and offers to restore a copy (the newest chosen) or to rebuild
// the file from what can still be read. Accepted once the database opens.
class DamagedDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    DamagedDatabaseDialog(Workspace &ws, const Clock &clock, QWidget *parent = nullptr);
    ~DamagedDatabaseDialog() override;

    WindowInteraction &interaction() const { return *m_ui; }
    void restoreChosenCopy();  // "Восстановить из копии"
    void repair();             // "Восстановить структуру"
    // "Выход", Esc and the close box stop a running step instead.
    void reject() override;

private:
    void finishIfOpen();

    Workspace &m_ws;
    const Clock &m_clock;
    BackupCopyList *m_copies;
    QPushButton *m_restore;
    QPushButton *m_repair;
    QProgressBar *m_progress;
    std::unique_ptr<WindowInteraction> m_ui;
    std::unique_ptr<MaintenanceRun> m_run;
};
