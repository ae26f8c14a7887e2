#pragma once

#include <QDialog>
#include <memory>

class Clock;
class MaintenanceRun;
class QProgressBar;
class QPushButton;
class WindowInteraction;
class Workspace;

// TDbServiceForm, "Обслуживание Базы Данных": backup, restore from a copy,
// repair and compaction of base.abs, with ProgressBar1.
class DbServiceForm : public QDialog {
    Q_OBJECT
public:
    DbServiceForm(Workspace &ws, const Clock &clock, QWidget *parent = nullptr);
    ~DbServiceForm() override;

    // The dialog's face for the operations; tests answer its questions.
    WindowInteraction &interaction() const { return *m_ui; }

    void Button1Click();  // "Резервное Копирование"
    void Button2Click();  // "Восстановление структуры БД"
    void Button3Click();  // "Восстановление из копии"
    void Button4Click();  // "Сжатие базы данных"

    // Closing the dialog during a step stops the step instead.
    void reject() override;

Q_SIGNALS:
    // base.abs was replaced: views of the window read it again.
    void databaseReplaced();

private:
    QPushButton *button(const char *text, const char *name, void (DbServiceForm::*slot)());

    Workspace &m_ws;
    const Clock &m_clock;
    QProgressBar *m_progress;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QPushButton *m_repair;
    QPushButton *m_compact;
    QPushButton *m_cancel;
    std::unique_ptr<WindowInteraction> m_ui;
    std::unique_ptr<MaintenanceRun> m_run;
};
