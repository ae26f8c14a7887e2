/*
 * Tests the database service form by opening it through the main window's service button. Each
 * test queues its steps with a zero-delay timer, because that click shows the form modally and
 * returns only after the form closes. Inside the queued step the test clicks form buttons. A
 * repeating timer watches for the restore dialog's modal loop and accepts or rejects it from
 * there. Once the form has closed, the test checks the recorded message boxes, the files in the
 * data directory and the database contents; the last test builds the damage dialog directly on a
 * workspace that keeps its damaged file.
 */
#include "ui/service/DbServiceForm.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "service/DatabaseMaintenance.h"
#include "ui/WindowFixture.h"
#include "ui/service/BackupCopyList.h"
#include "ui/service/DamagedDatabaseDialog.h"
#include "ui/service/RestoreCopyDialog.h"
#include "ui/service/ServicePage.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The tests use the fixture's window, ws, dir, clock and boxes members as they are.
class DbServiceFormTest : public WindowFixture {};

TEST_F(DbServiceFormTest, BackupFromTheDialogAndACancelledRestoreChangesNothing)
{
    writeConfig("");
    open();
    // The one order row lets the final count show that the cancelled restore left the live table
    // alone.
    ws->db().exec(QStringLiteral("INSERT INTO orders (id, Code) VALUES (1, 'C1')"));
    DbServiceForm *form = window->dbServiceForm();
    bool cancelled = false;
    // This runs once the form's modal loop has started; the click below blocks until form->close()
    // ends that loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Обслуживание Базы Данных"));
        form->findChild<QPushButton *>("Button1")->click();
        // The copy is named after the fixture clock's day, not the real date, and lies in the data
        // directory.
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Создана копия от 15.12.2026: ")
                                           + dir.file(QStringLiteral("base_15.12.2026"))});
        EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("base_15.12.2026"))));
        // After a finished backup the progress bar is back at zero.
        EXPECT_EQ(form->findChild<QProgressBar *>("ProgressBar1")->value(), 0);
        // Cleared here so that the final isEmpty check covers only the restore attempt.
        boxes.texts.clear();

        // The list of copies of the restore, cancelled.
        QTimer fileDialogs;
        // Button3's click blocks inside the restore dialog's own exec, so this 20 ms poll is the
        // only way to reach that dialog and reject it.
        QObject::connect(&fileDialogs, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<RestoreCopyDialog *>(QApplication::activeModalWidget())) {
                cancelled = true;
                d->reject();
            }
        });
        fileDialogs.start(20);
        form->findChild<QPushButton *>("Button3")->click();
        form->close();
    });
    window->servicePage()->dbServiceButton()->click();
    // If the poll never saw the dialog, cancelled stays false and this fails.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT count(*) FROM orders")).toInt(), 1);
}

TEST_F(DbServiceFormTest, TheRestoreListShowsTheCopiesNewestFirstAndKeepsTheReplacedFile)
{
    writeConfig("");
    open();
    // "OLD" goes into the copy and "NEW" into the live file afterwards, so the restored value
    // shows where the data came from.
    ConfigRow(ws->db()).set({{"RegistrationCode", "OLD"}});
    {
        SilentInteraction quiet;
        // The backup is made outside the form, so its message is not recorded in boxes.
        maintenance::BackupDatabase(*ws, clock, quiet);
    }
    ConfigRow(ws->db()).set({{"RegistrationCode", "NEW"}});
    DbServiceForm *form = window->dbServiceForm();
    QStringList listed;
    QTimer::singleShot(0, [&] {
        QTimer dialogs;
        QObject::connect(&dialogs, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<RestoreCopyDialog *>(QApplication::activeModalWidget())) {
                auto *list = d->findChild<BackupCopyList *>(QStringLiteral("BackupCopies"));
                // Each entry is the copy's name plus the first ten characters of its second
                // column. The test expects today's real date there, while the name carries the
                // clock's day, so that column follows the file's own time on disk.
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    listed << list->topLevelItem(i)->text(0) + QLatin1Char('|')
                                  + list->topLevelItem(i)->text(1).left(10);
                // Restores the listed copy, the only one here.
                d->findChild<QPushButton *>(QStringLiteral("RestoreButton"))->click();
            }
        });
        dialogs.start(20);
        form->findChild<QPushButton *>("Button3")->click();
        form->close();
    });
    window->servicePage()->dbServiceButton()->click();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Only the single copy made above is listed.
    EXPECT_EQ(listed, QStringList{QStringLiteral("base_15.12.2026|") + today});
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().startsWith(QStringLiteral("Восстановлена копия из ")))
        << boxes.texts.first().toStdString();
    boxes.texts.clear();
    EXPECT_EQ(ConfigRow(ws->db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("OLD"));
    // The replaced live file is kept under a name stamped with the clock's date and time to the
    // second.
    const QStringList replaced = QDir(dir.path()).entryList({QStringLiteral("base_replaced_15.12.2026_09-30-05")});
    EXPECT_EQ(replaced.size(), 1);
    // The form's status line names that kept file.
    EXPECT_TRUE(
        form->findChild<QLabel *>(QStringLiteral("StatusText"))->text().contains(QStringLiteral("base_replaced_")));
}

// "Отмена" during a backup ends it at its next progress report: the copy of
// the same day made earlier stays as it was and no half copy is left.
TEST_F(DbServiceFormTest, ACancelledBackupLeavesTheEarlierCopyOfTheDayAndNoHalfCopy)
{
    writeConfig("");
    open();
    ConfigRow(ws->db()).set({{"RegistrationCode", "OLD"}});
    {
        SilentInteraction quiet;
        maintenance::BackupDatabase(*ws, clock, quiet);
    }
    const QString dayCopy = QStringLiteral("base_15.12.2026");
    // Snapshot of the day's copy, compared byte for byte after the cancelled backup writes over
    // nothing.
    const QByteArray earlier = dir.read(dayCopy);
    ConfigRow(ws->db()).set({{"RegistrationCode", "NEW"}});
    DbServiceForm *form = window->dbServiceForm();
    auto *cancel = form->findChild<QPushButton *>(QStringLiteral("CancelButton"));
    auto *backup = form->findChild<QPushButton *>(QStringLiteral("Button1"));
    // Cancel is disabled until a backup is running.
    EXPECT_FALSE(cancel->isEnabled());
    bool cancelSeenEnabled = false;
    // On the first positive progress value, and only while Cancel is enabled, the handler presses
    // Cancel. Since Cancel turns disabled after that, the press happens at most once. Passing
    // cancel as the context object drops the connection if the button is destroyed.
    QObject::connect(form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")), &QProgressBar::valueChanged,
                     cancel, [&](int value) {
                         if (value > 0 && cancel->isEnabled()) {
                             cancelSeenEnabled = true;
                             // During a running backup the backup button is disabled.
                             EXPECT_FALSE(backup->isEnabled());
                             cancel->click();
                         }
                     });
    QTimer::singleShot(0, [&] {
        backup->click();
        form->close();
    });
    window->servicePage()->dbServiceButton()->click();
    EXPECT_TRUE(cancelSeenEnabled);
    EXPECT_EQ(dir.read(dayCopy), earlier);
    // No partial output file is left beside the copies.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.part*")}), QStringList());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("StatusText"))->text(), QStringLiteral("Операция отменена"));
    EXPECT_TRUE(backup->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    // The window's connection goes on as before.
    EXPECT_EQ(ConfigRow(ws->db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("NEW"));
}

// The start on a base.abs that does not open: the dialog offers the newest
// copy, and the window can open once it is back.
TEST_F(DbServiceFormTest, AStartOnADamagedDatabaseOffersTheNewestCopy)
{
    writeConfig("");
    {
        // Scoped so that this workspace's connection closes before base.abs is cut in half below.
        Workspace first(dir.path(), QRect());
        ConfigRow(first.db()).set({{"RegistrationCode", "COPY1"}});
        SilentInteraction quiet;
        maintenance::BackupDatabase(first, clock, quiet);
    }
    QByteArray bytes = dir.read(QStringLiteral("base.abs"));
    bytes.truncate(bytes.size() / 2);
    dir.write(QStringLiteral("base.abs"), bytes);

    // With KeepDamaged the workspace opens without throwing and reports the damage through
    // databaseDamage().
    Workspace damaged(dir.path(), QRect(), QStringLiteral("base"), nullptr, Workspace::OnDamage::KeepDamaged);
    ASSERT_FALSE(damaged.databaseDamage().isEmpty());
    DamagedDatabaseDialog dialog(damaged, clock);
    EXPECT_TRUE(
        dialog.findChild<QLabel *>(QStringLiteral("DamageText"))->text().contains(QStringLiteral("повреждена")));
    // Queued before exec() so that the click happens inside the dialog's modal loop.
    QTimer::singleShot(0, [&] { dialog.findChild<QPushButton *>(QStringLiteral("RestoreButton"))->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("base_15.12.2026"))) << boxes.texts.first().toStdString();
    boxes.texts.clear();
    // After the restore the workspace no longer reports damage, and its db() reads the copy's
    // "COPY1".
    EXPECT_TRUE(damaged.databaseDamage().isEmpty());
    EXPECT_EQ(ConfigRow(damaged.db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("COPY1"));
}

}  // namespace
