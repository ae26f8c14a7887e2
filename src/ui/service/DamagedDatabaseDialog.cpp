/*
 * The recovery dialog shown when the database is damaged. It lists backup copies from the data
 * directory in a BackupCopyList and runs either a restore of the chosen copy or a structural
 * repair through a MaintenanceRun. The MaintenanceRun reports through a WindowInteraction tied to
 * the progress bar. After each attempt, finishIfOpen asks the Workspace whether damage remains and
 * accepts the dialog once none does. While a step runs, closing the dialog only asks the step to
 * stop.
 */
#include "ui/service/DamagedDatabaseDialog.h"

#include "service/DatabaseMaintenance.h"
#include "startup/Workspace.h"
#include "ui/common/IdleProgress.h"
#include "ui/service/BackupCopyList.h"
#include "ui/service/MaintenanceRun.h"
#include "ui/window/WindowInteraction.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DamagedDatabaseDialog::DamagedDatabaseDialog(Workspace &ws, const Clock &clock, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_clock(clock), m_copies(new BackupCopyList(this)),
      m_restore(new QPushButton(QStringLiteral("Восстановить из копии"), this)),
      m_repair(new QPushButton(QStringLiteral("Восстановить структуру"), this)), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("DamagedDatabaseDialog"));
    setWindowTitle(QStringLiteral("Вельдана-Клиент: база данных повреждена"));
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    m_repair->setObjectName(QStringLiteral("RepairButton"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    showPercentOnlyWhileRunning(m_progress);
    // No status label is passed: this dialog reports only through the progress bar and message
    // boxes.
    m_ui = std::make_unique<WindowInteraction>(this, nullptr, m_progress);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("ExitButton"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // With auto-default off, pressing Enter in the dialog presses none of these buttons.
    for (QPushButton *b : {m_restore, m_repair, cancel, exit})
        b->setAutoDefault(false);
    // Restore, repair and exit are disabled while a step runs. "Отмена" is passed separately, so
    // it stays the one usable button during a step.
    m_run = std::make_unique<MaintenanceRun>(this, *m_ui, cancel, QList<QPushButton *>{m_restore, m_repair, exit});

    m_copies->fill(m_ws.dataDir());
    // Both the message text and the restore controls depend on whether any copy was found in the
    // data directory.
    const bool haveCopies = m_copies->topLevelItemCount() > 0;
    auto *text = new QLabel(
        QStringLiteral("База данных %1 повреждена и не открывается.\n\n")
                .arg(QDir::toNativeSeparators(m_ws.databasePath()))
            + (haveCopies ? QStringLiteral("Можно вернуть её из резервной копии (выбрана самая новая) или восстановить "
                                           "то, что в ней ещё читается. Повреждённый файл в обоих случаях сохраняется.")
                          : QStringLiteral("Резервных копий в каталоге данных нет. Можно восстановить то, что в базе "
                                           "данных ещё читается; повреждённый файл сохраняется.")),
        this);
    text->setObjectName(QStringLiteral("DamageText"));
    text->setWordWrap(true);
    // With no copies, the restore button stays disabled and the list is hidden; MaintenanceRun
    // re-enables only the buttons it disabled itself, so restore stays off.
    m_restore->setEnabled(haveCopies);
    m_copies->setVisible(haveCopies);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restore);
    buttons->addWidget(m_repair);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    auto *l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addWidget(m_copies);
    l->addWidget(m_progress);
    l->addLayout(buttons);

    connect(m_restore, &QPushButton::clicked, this, &DamagedDatabaseDialog::restoreChosenCopy);
    connect(m_repair, &QPushButton::clicked, this, &DamagedDatabaseDialog::repair);
    // QAbstractButton::click does nothing on a disabled button, so a double click restores only
    // when the button is usable.
    connect(m_copies, &QTreeWidget::itemDoubleClicked, m_restore, &QPushButton::click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

DamagedDatabaseDialog::~DamagedDatabaseDialog() = default;

void DamagedDatabaseDialog::restoreChosenCopy()
{
    const QString chosen = m_copies->chosenPath();
    // Nothing is chosen, so nothing is run.
    if (chosen.isEmpty())
        return;
    // The lambda captures by reference; this is sound because run executes the step synchronously
    // before returning.
    m_run->run(MaintenanceRun::Stop::AtProgress,
               [&](Interaction &ui) { maintenance::RestoreDatabase(m_ws, chosen, m_clock, ui); });
    // This check runs whether the step finished, failed or was cancelled; only the workspace's
    // damage state decides whether the dialog closes.
    finishIfOpen();
}

void DamagedDatabaseDialog::repair()
{
    m_run->run(MaintenanceRun::Stop::AtProgress,
               [&](Interaction &ui) { maintenance::RepairDatabase(m_ws, m_clock, ui); });
    finishIfOpen();
}

void DamagedDatabaseDialog::reject()
{
    // Exit, Esc and the close box all reach here; during a step they only flag the cancel, and the
    // dialog stays open.
    if (m_run->running())
        m_run->cancel();
    else
        QDialog::reject();
}

void DamagedDatabaseDialog::finishIfOpen()
{
    // After a refused copy the list stays: an older one may be sound.
    if (m_ws.databaseDamage().isEmpty())
        accept();
}
