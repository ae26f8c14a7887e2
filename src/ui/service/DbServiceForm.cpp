/*
 * The database maintenance dialog. Each of its four buttons hands one maintenance operation to a
 * MaintenanceRun. The MaintenanceRun disables the buttons, enables "Отмена" where a step can be
 * stopped, and reports through a WindowInteraction bound to the progress bar and a status label.
 * Restore and repair emit databaseReplaced when they change base.abs, so the window can read the
 * database again.
 */
#include "ui/service/DbServiceForm.h"

#include "service/DatabaseMaintenance.h"
#include "startup/Workspace.h"
#include "ui/common/IdleProgress.h"
#include "ui/service/RestoreCopyDialog.h"
#include "ui/service/MaintenanceRun.h"
#include "ui/window/WindowInteraction.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

DbServiceForm::DbServiceForm(Workspace &ws, const Clock &clock, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_clock(clock), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TDbServiceForm"));
    setWindowTitle(QStringLiteral("Обслуживание Базы Данных"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    showPercentOnlyWhileRunning(m_progress);
    // What an action leaves to know (where the replaced file went) stays here.
    auto *status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusText"));
    status->setWordWrap(true);
    m_ui = std::make_unique<WindowInteraction>(this, status, m_progress);

    auto *l = new QVBoxLayout(this);
    m_backup = button("Резервное Копирование", "Button1", &DbServiceForm::Button1Click);
    m_restore = button("Восстановление из копии", "Button3", &DbServiceForm::Button3Click);
    m_repair = button("Восстановление структуры БД", "Button2", &DbServiceForm::Button2Click);
    m_compact = button("Сжатие базы данных", "Button4", &DbServiceForm::Button4Click);
    for (QPushButton *b : {m_backup, m_restore, m_repair, m_compact})
        l->addWidget(b);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Auto-default is off here, as in button(), so Enter never triggers cancel or an operation.
    m_cancel->setAutoDefault(false);
    // "Отмена" is not in the list: MaintenanceRun enables it itself while a stoppable step runs.
    m_run = std::make_unique<MaintenanceRun>(this, *m_ui, m_cancel,
                                             QList<QPushButton *>{m_backup, m_restore, m_repair, m_compact});
    l->addWidget(m_progress);
    l->addWidget(m_cancel, 0, Qt::AlignRight);
    l->addWidget(status);
    // Wide enough for the window manager to show the whole title.
    setMinimumWidth(
        std::max(360, fontMetrics().horizontalAdvance(windowTitle() + QStringLiteral(" — Вельдана-Клиент")) + 160));
}

DbServiceForm::~DbServiceForm() = default;

// Builds one operation button owned by the dialog and connects its click to the given member slot.
QPushButton *DbServiceForm::button(const char *text, const char *name, void (DbServiceForm::*slot)())
{
    auto *b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

void DbServiceForm::reject()
{
    if (m_run->running())
        m_run->cancel();
    else
        QDialog::reject();
}

void DbServiceForm::Button1Click()
{
    // Backup does not replace base.abs, so this handler emits no signal.
    m_run->run(MaintenanceRun::Stop::AtProgress,
               [this](Interaction &ui) { maintenance::BackupDatabase(m_ws, m_clock, ui); });
}

void DbServiceForm::Button3Click()
{
    RestoreCopyDialog choice(m_ws.dataDir(), this);
    // A cancelled chooser or an empty choice leaves everything untouched.
    if (choice.exec() != QDialog::Accepted || choice.chosen().isEmpty())
        return;
    // run returns true only when the step returned normally. A cancelled, failed or refused
    // restore emits nothing.
    if (m_run->run(MaintenanceRun::Stop::AtProgress,
                   [&](Interaction &ui) { maintenance::RestoreDatabase(m_ws, choice.chosen(), m_clock, ui); }))
        Q_EMIT databaseReplaced();
}

void DbServiceForm::Button2Click()
{
    bool replaced = false;
    // replaced stays false if the step threw or another step was already running. Otherwise it
    // takes the damaged flag of the repair result.
    m_run->run(MaintenanceRun::Stop::AtProgress,
               [&](Interaction &ui) { replaced = maintenance::RepairDatabase(m_ws, m_clock, ui).damaged; });
    if (replaced)
        Q_EMIT databaseReplaced();
}

void DbServiceForm::Button4Click()
{
    // Compaction runs with Stop::None, so "Отмена" stays disabled throughout.
    m_run->run(MaintenanceRun::Stop::None, [this](Interaction &ui) { maintenance::CompactDatabase(m_ws, ui); });
}
