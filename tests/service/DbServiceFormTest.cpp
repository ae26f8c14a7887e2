#include "DbServiceForm.h"
#include "ServicePage.h"
#include "db/Database.h"
#include "ui/WindowFixture.h"

#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>

namespace {

class DbServiceFormTest : public WindowFixture {};

TEST_F(DbServiceFormTest, BackupFromTheDialogAndACancelledRestoreChangesNothing)
{
    writeConfig("");
    open();
    ws->db().exec(QStringLiteral("INSERT INTO orders (id, Code) VALUES (1, 'C1')"));
    DbServiceForm *form = window->dbServiceForm();
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Обслуживание Базы Данных"));
        form->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Создана копиия от 15.12.2026")});
        EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("base_15.12.2026"))));
        EXPECT_EQ(form->findChild<QProgressBar *>("ProgressBar1")->value(), 0);
        boxes.texts.clear();

        // The file dialog of the restore, cancelled.
        QTimer fileDialogs;
        QObject::connect(&fileDialogs, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                cancelled = true;
                d->reject();
            }
        });
        fileDialogs.start(20);
        form->findChild<QPushButton *>("Button3")->click();
        form->close();
    });
    window->servicePage()->dbServiceButton()->click();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT count(*) FROM orders")).toInt(), 1);
}

}  // namespace
