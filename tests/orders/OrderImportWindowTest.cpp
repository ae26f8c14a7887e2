// "Импорт" on the orders page and "Экспорт Прайса" on the price page, in
// the real main window. For a picture of the quick import's result:
//   QUICK_IMPORT_SCREENSHOT=FILE.png test_orderimport_ui
// (each result dialog shown overwrites it).
#include "core/TextCodec.h"
#include "db/Database.h"
#include "demo/PriceGenerator.h"
#include "export/XlsWriter.h"
#include "orders/OrderLinesModel.h"
#include "settings/PathKeys.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/common/ColumnWidths.h"
#include "ui/orders/LoadOrderForm.h"
#include "ui/service/ClientInfoForm.h"
#include "ui/orders/QuickImportResultDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <memory>

namespace {

// Answers the next file dialog with `name` typed into it, `filter` chosen;
// the folder it opened in goes to `openedIn`.
void answerFileDialog(const QString &name, int filter = 0, QStringList *openedIn = nullptr)
{
    // The click that opens the dialog blocks in its modal loop, so the answer is queued first. It
    // polls every 50 ms until a QFileDialog is the active modal widget, re-arming itself
    // otherwise.
    QTimer::singleShot(50, [name, filter, openedIn] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return answerFileDialog(name, filter, openedIn);
        if (openedIn)
            *openedIn << dialog->directory().absolutePath();
        // nameFilters().value returns an empty string for an index out of range.
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        // Types the full path into the dialog's file name field and accepts it, as the user would.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// What the quick import's result dialog showed: its headline and the rows of
// its two lists ("a|b|c").
struct ResultSeen {
    // Set only once the dialog was found and read. A test that finds it false never saw the
    // dialog.
    bool shown = false;
    bool widthsKept = false;  // both lists have the grids' column widths
    bool closedByEsc = false;
    QString headline;
    QStringList added, missing;
};

// Reads and closes the result dialog as soon as it shows.
void answerResultDialog(const std::shared_ptr<ResultSeen> &seen)
{
    // Polls the same way as answerFileDialog. The shared_ptr keeps the record alive for the
    // timer's lambda.
    QTimer::singleShot(50, [seen] {
        auto *dialog = qobject_cast<QuickImportResultDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return answerResultDialog(seen);
        // Each table row becomes its cells joined by "|", e.g. "1|101|Аспирин табл. 500мг №10|3".
        auto rows = [](QTableWidget *t) {
            QStringList out;
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->columnCount(); ++c)
                    cells << t->item(r, c)->text();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        const QString shot = qEnvironmentVariable("QUICK_IMPORT_SCREENSHOT");
        // The picture is taken before Escape closes the dialog.
        if (!shot.isEmpty())
            dialog->grab().save(shot);
        seen->shown = true;
        seen->headline = dialog->headline()->text();
        seen->added = rows(dialog->addedList());
        seen->missing = rows(dialog->missingList());
        seen->widthsKept = ColumnWidths::of(dialog->addedList()) && ColumnWidths::of(dialog->missingList());
        // Escape must close the dialog. If it did not, accept() closes it so the import call can
        // return.
        QTest::keyClick(dialog, Qt::Key_Escape);
        seen->closedByEsc = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->accept();
    });
}

class OrderImportWindowTest : public WindowFixture {
protected:
    void fill()
    {
        // Two goods, 101 and 102, with dag values A-101 and A-102 and no bar codes.
        std::vector<price::PriceLine> goods(2);
        goods[0].code = QStringLiteral("101");
        goods[0].name = QStringLiteral("Аспирин табл. 500мг №10");
        goods[0].price = QStringLiteral("12,50");
        goods[1].code = QStringLiteral("102");
        goods[1].name = QStringLiteral("Анальгин табл. 500мг №10");
        goods[1].price = QStringLiteral("3,00");
        goods[0].dag = QStringLiteral("A-101");
        goods[1].dag = QStringLiteral("A-102");
        price::writePriceTable(ws->db(), goods);
    }
};

TEST_F(OrderImportWindowTest, QuickTextImportFillsTheOrderAndNotesItInTheMemo)
{
    open();
    fill();
    // Code 101 is priced; 999 is not.
    dir.write(QStringLiteral("zakaz.txt"), "101;3\r\n999;1\r\n");
    // Index 0 is the text format.
    find<QComboBox>("ImportType")->setCurrentIndex(0);
    answerFileDialog(dir.file(QStringLiteral("zakaz.txt")));
    auto seen = std::make_shared<ResultSeen>();
    answerResultDialog(seen);
    find<QPushButton>("ImportOrderButton")->click();
    // The import runs on a worker; this waits until the window is idle.
    ASSERT_TRUE(WaitForWindowIdle(*window));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->headline, QStringLiteral("Заявка импортированна!!!"));
    // Added rows show the file line, code, priced name and quantity. Missing rows show the file
    // line, code and quantity.
    EXPECT_EQ(seen->added, QStringList{QStringLiteral("1|101|Аспирин табл. 500мг №10|3")});
    EXPECT_EQ(seen->missing, QStringList{QStringLiteral("2|999|1")});
    EXPECT_TRUE(seen->widthsKept);
    EXPECT_TRUE(seen->closedByEsc);
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT quantity FROM ordernow WHERE code='101'")).toInt(), 3);
    // The memo's date and time come from the fixture's clock.
    EXPECT_EQ(find<QPlainTextEdit>("MoreInfoMemo")->toPlainText(), QStringLiteral("Импорт от 15.12.2026 в 9:30:05"));
    // A file from which something was added is deleted, and the order form is then shown.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("zakaz.txt"))));
    auto *orderForm = window->findChild<QDialog *>(QStringLiteral("TOrderForm"));
    ASSERT_NE(orderForm, nullptr);
    EXPECT_TRUE(orderForm->isVisible());
    orderForm->close();
}

// With the text format chosen, "Все файлы (*)" lets a workbook through: it is
// read as a workbook. A file none of whose goods are known stays where it is.
TEST_F(OrderImportWindowTest, QuickImportReadsWhatTheFileIsAndKeepsAFileOfNothingKnown)
{
    open();
    fill();
    exporting::Table t;
    t.columns = {{QStringLiteral("Код"), exporting::ColumnKind::Text, 20, 0},
                 {QStringLiteral("Наименование"), exporting::ColumnKind::Text, 60, 0},
                 {QStringLiteral("Количество"), exporting::ColumnKind::Number, 10, 0}};
    // The Код cell holds A-102, the dag of goods 102, and the import matches it to 102.
    t.rows = {{QStringLiteral("A-102"), QStringLiteral("Анальгин"), 4.0}};
    exporting::XlsWriter().write(t, dir.file(QStringLiteral("zakaz.xls")));
    find<QComboBox>("ImportType")->setCurrentIndex(0);
    // Filter 1 lets the workbook through while the text format is chosen.
    answerFileDialog(dir.file(QStringLiteral("zakaz.xls")), 1);
    auto seen = std::make_shared<ResultSeen>();
    answerResultDialog(seen);
    find<QPushButton>("ImportOrderButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->added, QStringList{QStringLiteral("2|102|Анальгин табл. 500мг №10|4")});
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("zakaz.xls"))));
    auto *orderForm = window->findChild<QDialog *>(QStringLiteral("TOrderForm"));
    ASSERT_NE(orderForm, nullptr);
    orderForm->close();

    // Code 901 is unknown, so nothing is added.
    dir.write(QStringLiteral("чужой.txt"), "901;3\r\n");
    answerFileDialog(dir.file(QStringLiteral("чужой.txt")));
    seen = std::make_shared<ResultSeen>();
    answerResultDialog(seen);
    find<QPushButton>("ImportOrderButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->headline, QStringLiteral("Ни одна строка заявки не найдена в прайс-листе: файл не удалён"));
    EXPECT_TRUE(seen->added.isEmpty());
    EXPECT_EQ(seen->missing, QStringList{QStringLiteral("1|901|3")});
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("чужой.txt"))));
    // The order form stays hidden, and ordernow keeps only the row from the workbook.
    EXPECT_FALSE(orderForm->isVisible());
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt(), 1);
}

// The import runs on a worker; "Отмена" as soon as it starts leaves the
// order and the file as they were.
TEST_F(OrderImportWindowTest, QuickImportStoppedLeavesTheOrderAndTheFile)
{
    open();
    fill();
    // An existing line, 102:2, must survive the stopped import.
    ws->db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES ('102', 2, 6)"));
    dir.write(QStringLiteral("zakaz.txt"), "101;3\r\n");
    find<QComboBox>("ImportType")->setCurrentIndex(0);
    auto *cancel = find<QPushButton>("cancelOperationButton");
    // Clicks Отмена the moment the window turns busy, before the worker can finish.
    QObject::connect(&window->operations(), &WindowOperations::busyChanged, cancel, [cancel](bool busy) {
        if (busy)
            cancel->click();
    });
    answerFileDialog(dir.file(QStringLiteral("zakaz.txt")));
    auto *button = find<QPushButton>("ImportOrderButton");
    button->click();
    // The button is disabled while the operation runs.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT group_concat(code || ':' || quantity) FROM ordernow")).toString(),
              QStringLiteral("102:2"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("zakaz.txt"))));
    // The memo is written only on a finished import.
    EXPECT_TRUE(find<QPlainTextEdit>("MoreInfoMemo")->toPlainText().isEmpty());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(OrderImportWindowTest, PriceExportWritesTheChosenFormat)
{
    open();
    fill();
    // Filter 1 writes a workbook, so the name typed without an extension gets .xls.
    answerFileDialog(dir.file(QStringLiteral("прайс")), 1);
    auto *button = find<QPushButton>("PriceExportButton");
    button->click();
    // The file is written on a worker: the click returns with the window busy.
    EXPECT_TRUE(window->operations().busy());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("прайс.xls"))));
    EXPECT_TRUE(button->isEnabled());
    // Filter 0 writes .dbf.
    answerFileDialog(dir.file(QStringLiteral("прайс")), 0);
    button->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("прайс.dbf"))));
}

// "Отмена" as soon as the export starts: no file under the chosen name.
TEST_F(OrderImportWindowTest, PriceExportStoppedWritesNoFile)
{
    open();
    fill();
    auto *cancel = find<QPushButton>("cancelOperationButton");
    QObject::connect(&window->operations(), &WindowOperations::busyChanged, cancel, [cancel](bool busy) {
        if (busy)
            cancel->click();
    });
    answerFileDialog(dir.file(QStringLiteral("прайс")), 0);
    find<QPushButton>("PriceExportButton")->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    // Nothing is left under the chosen name after the stop.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("прайс.dbf"))));
    EXPECT_TRUE(find<QPushButton>("PriceExportButton")->isEnabled());
}

// The export dialog opens in the user's Documents folder, then where the
// last export went, but never in the data directory; a name typed with its
// extension keeps it once; the status line names the file.
TEST_F(OrderImportWindowTest, PriceExportOpensInDocumentsThenWhereTheLastOneWent)
{
    // HOME and XDG_CONFIG_HOME point at a temporary home, so the Documents folder and saved
    // settings belong to this test. Both are restored at the end, and XDG_CONFIG_HOME is unset if
    // it was absent before.
    TempDataDir home, elsewhere;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file(QStringLiteral(".config")).toUtf8());
    open();
    fill();
    QStringList opened;
    const struct {
        QString typed, written;
    } saves[] = {
        {elsewhere.file(QStringLiteral("прайс.dbf")), elsewhere.file(QStringLiteral("прайс.dbf"))},
        {dir.file(QStringLiteral("прайс")), dir.file(QStringLiteral("прайс.dbf"))},
        {elsewhere.file(QStringLiteral("второй.DBF")), elsewhere.file(QStringLiteral("второй.DBF"))},
    };
    // First a name with .dbf, which keeps it once. Then a name in the data directory without an
    // extension, which gets .dbf. Then an upper-case .DBF, kept as typed.
    for (const auto &s : saves) {
        answerFileDialog(s.typed, 0, &opened);
        find<QPushButton>("PriceExportButton")->click();
        ASSERT_TRUE(WaitForWindowIdle(*window));
        EXPECT_TRUE(QFileInfo::exists(s.written)) << s.written.toStdString();
        // The status line names the file as written, extension included.
        EXPECT_EQ(window->statusText(), QStringLiteral("Прайс выгружен в файл ") + s.written);
    }
    // Typing the extension must not double it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.file(QStringLiteral("прайс.dbf.dbf"))));
    // The data directory is never remembered: the third opens where the first went.
    EXPECT_EQ(opened, (QStringList{home.file(QStringLiteral("Documents")), elsewhere.path(), elsewhere.path()}));
    // The folder remembered on disk is the last one outside the data directory.
    EXPECT_EQ(onDisk().text(cfg::PathPriceExport), elsewhere.path());
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(OrderImportWindowTest, ImportOrderOpensTheGuidedWindowWithReadableListsAndEscClosesIt)
{
    open();
    fill();
    // Four fields per line; code 999 is not priced.
    dir.write(QStringLiteral("zakaz.txt"), "101;Аспирин табл. 500мг №10;;3\r\n999;Нет в прайсе;;1\r\n");
    // The guided window reads the path from this setting.
    ws->settings().setText(cfg::ImportOrderFilePath, dir.file(QStringLiteral("zakaz.txt")));
    find<QPushButton>("LoadOrderBtn")->click();
    auto *form = window->findChild<LoadOrderForm *>(QStringLiteral("TLoadOrderForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The guided window is not modal, so the main window stays usable.
    EXPECT_FALSE(form->isModal());
    form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    // The load raised no message box.
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    form->resize(800, 500);  // narrow: the lists' captions still whole
    QCoreApplication::processEvents();
    // Each of the five grids has column widths attached. Every visible column is at least as wide
    // as its caption needs at 800 × 500.
    for (QTableView *list :
         {form->readyGrid(), form->choicesGrid(), form->candidatesGrid(), form->rejectsGrid(), form->noBarCodeGrid()}) {
        ASSERT_NE(ColumnWidths::of(list), nullptr) << list->objectName().toStdString();
        QHeaderView *header = list->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
            if (!header->isSectionHidden(c)) {
                EXPECT_GE(header->sectionSize(c), ColumnWidths::captionWidth(header, caption))
                    << list->objectName().toStdString() << " " << caption.toStdString();
            }
        }
    }
    // Code 101 lands in the ready list.
    EXPECT_GT(form->readyGrid()->model()->rowCount(), 0);

    // The window must be active for Escape to reach it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form->readyGrid(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

// On a netbook the window opens within the screen the main window is on.
TEST_F(OrderImportWindowTest, TheGuidedWindowAndTheClientDialogFitANetbooksScreen)
{
    // Saved geometry puts the main window at Left=4000 with 1024 × 600, and the guided window must
    // fit within that.
    writeConfig("[Form info]\r\nLeft=4000\r\nTop=0\r\nWidth=1024\r\nHeight=600\r\n");
    open();
    fill();
    find<QPushButton>("LoadOrderBtn")->click();
    auto *form = window->findChild<LoadOrderForm *>(QStringLiteral("TLoadOrderForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_LE(form->frameGeometry().width(), 1024);
    EXPECT_LE(form->frameGeometry().height(), 600);
    form->close();
    // The other windows made for a desktop as well.
    for (QWidget *other : {static_cast<QWidget *>(window->clientInfoForm())}) {
        other->show();
        EXPECT_LE(other->frameGeometry().height(), 600) << other->objectName().toStdString();
        other->hide();
    }
}

}  // namespace
