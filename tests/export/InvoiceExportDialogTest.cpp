/*
 * Drives exportInvoiceWithDialog through its modal save dialog. A QTimer callback waits for the
 * QFileDialog, records what it offers, then picks a filter, types a name and accepts, or cancels.
 * The fixture's workspace holds one Bills line of invoice 777, and RecordingInteraction collects
 * the errors and messages the export reports. The tests check that the chosen filter decides both
 * the file format and the code page, that Cancel writes and reports nothing, and that the xlsx
 * choice shows a check box that adds retail columns to the workbook.
 */
#include "ui/invoices/InvoiceExportDialog.h"
#include "ReadBack.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the save dialog once it shows: the filter at `filterIndex` and the
// typed `name`, or Cancel when the name is empty. Keeps what the dialog offered.
struct DialogAnswer {
    // With the defaults, filter 0 and an empty name, answer() cancels the dialog.
    DialogAnswer(int filter = 0, const QString &typed = QString()) : filterIndex(filter), name(typed) {}
    int filterIndex;
    QString name;
    QStringList offeredFilters;
    QString proposedName;
    QString objectName;

    // Must be called before the blocking export call: the dialog runs modally, and only a queued
    // timer can reach it while it is open.
    void arm()
    {
        QTimer::singleShot(50, [this] { answer(); });
    }
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // No modal dialog yet, so re-arm and look again 50 ms later. This polls until the dialog
        // shows.
        if (!dialog) {
            arm();
            return;
        }
        offeredFilters = dialog->nameFilters();
        objectName = dialog->objectName();
        // The first selected file is the name the dialog proposes before anything is typed.
        proposedName = dialog->selectedFiles().value(0);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // filterIndex must be below the number of offered filters.
        dialog->selectNameFilter(offeredFilters[filterIndex]);
        // Typed into the name field, as the user does.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog *>(dialog)->accept();  // public in QDialog
    }
};

class InvoiceExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One line of invoice 777, with code 1, name Аспирин and jnvl 1. The DBF reads these back
        // as NAME (column 3) and GNVLS (column 15).
        ws.db().exec("INSERT INTO Bills (doc, data, code, name, jnvl) VALUES ('777', '2024-03-05', '1', 'Аспирин', 1)");
    }
    TempDataDir dir;
    Workspace ws{dir.path(), QRect(0, 0, 1200, 760)};
    RecordingInteraction ui;
};

TEST_F(InvoiceExportDialogTest, TheChosenFilterDecidesFormatAndCodePage)
{
    // The name is typed without an extension, so the export must append ".dbf" itself.
    DialogAnswer answer{2, dir.file("выгрузка")};  // "*.dbf (WIN)"
    answer.arm();
    const QString written = exportInvoiceWithDialog(nullptr, ws.db(), "777", ui);
    EXPECT_EQ(answer.objectName, "SaveDialog1");
    EXPECT_EQ(QFileInfo(answer.proposedName).fileName(), "777");
    ASSERT_EQ(answer.offeredFilters.size(), 5);
    const QStringList labels{"*.dbf (DOS)", "*.xls (DOS)", "*.dbf (WIN)", "*.xls (WIN)", "*.xlsx"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(answer.offeredFilters[i].startsWith(labels[i])) << answer.offeredFilters[i].toStdString();

    // On failure, prints whatever errors the export reported.
    ASSERT_EQ(written, dir.file("выгрузка.dbf")) << ui.errors.join('|').toStdString();
    const QJsonObject r = readBack("dbf", written);
    // Language driver id 201 marks Windows-1251, as the WIN filter asks.
    EXPECT_EQ(r["ldid"].toInt(), 201);
    EXPECT_EQ(r["rows"].toArray()[0][3].toString(), "Аспирин");
    EXPECT_EQ(r["rows"].toArray()[0][15].toString(), "1");

    // Same typed name, but the DOS xls filter gives a separate ".xls" file.
    DialogAnswer xls{1, dir.file("выгрузка")};  // "*.xls (DOS)"
    xls.arm();
    EXPECT_EQ(exportInvoiceWithDialog(nullptr, ws.db(), "777", ui), dir.file("выгрузка.xls"));
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(InvoiceExportDialogTest, CancelWritesNothingAndSaysNothing)
{
    // The default answer has an empty name, so the dialog is rejected.
    DialogAnswer cancel;
    cancel.arm();
    EXPECT_TRUE(exportInvoiceWithDialog(nullptr, ws.db(), "777", ui).isEmpty());
    // Non-empty filters prove the dialog did show before it was cancelled.
    EXPECT_FALSE(cancel.offeredFilters.isEmpty());
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.dbf", "*.xls"}, QDir::Files), QStringList{});
}

}  // namespace

namespace {

TEST_F(InvoiceExportDialogTest, TheWorkbookChoiceOffersTheRetailColumns)
{
    ws.db().exec("INSERT INTO margin (doc, code, margin, percent, price, nline) VALUES ('777', '1', 3, 20, 18, 1)");
    ws.db().exec("UPDATE Bills SET cennik_counts = 2, nline = 1");
    // This callback does not poll: it asserts the dialog is already up after 50 ms.
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *retail = dialog->findChild<QCheckBox *>("RetailColumnsCheckBox");
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        ASSERT_TRUE(retail && types);
        // The combo's fifth item text is the xlsx filter, passed back to the dialog.
        dialog->selectNameFilter(types->itemText(4));  // "*.xlsx"
        retail->setChecked(true);
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(dir.file("розница"));
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString written = exportInvoiceWithDialog(nullptr, ws.db(), "777", ui);
    ASSERT_EQ(written, dir.file("розница.xlsx")) << ui.errors.join('|').toStdString();
    const QJsonArray rows = readBack("xlsx", written)["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    // The 25 invoice columns plus 4 retail ones make 29. Column 25 carries the header "Розница"
    // and the price 18, and column 28 carries the label count 2.
    ASSERT_EQ(rows[0].toArray().size(), 29);
    EXPECT_EQ(rows[0][25]["value"].toString(), "Розница");
    EXPECT_EQ(rows[1][25]["value"], 18);
    EXPECT_EQ(rows[1][28]["value"], 2);
}

}  // namespace
