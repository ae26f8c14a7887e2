/*
 * Drives the invoices page of the main window with real widgets over three stored invoices. Each
 * fixture opens the window, routes the page's questions and messages to a recording interaction,
 * and imports invoices dated inside, on and after the end of the default period. Tests switch to
 * the invoices tab, then move between list mode and lines mode with keys, clicks and buttons. They
 * check rows, hidden columns, widths, footers, bold fonts, deletion, the price-archive signal and
 * the export worker. Every check goes through the page's model, so column lookups are by name
 * rather than by fixed position.
 */
#include "InvoiceText.h"
#include "db/Database.h"
#include "invoices/InvoiceImport.h"
#include "support/RecordingInteraction.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/common/GridFooter.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicesPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cmath>

namespace {

class InvoicesUiTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The window must be open before the page exists, and the page must use the recording
        // interaction before any test clicks.
        open();
        page = window->findChild<InvoicesPage *>();
        page->setInteraction(ui);
        grid = find<QTableView>("NakladnyeTableEh");
        // Today is 15.12.2026: the period runs from 01.12.2026 to today.
        store("N1", {InvoiceLine("Д-1", "100").set(2, "01.12.2026").set(3, "Бинт марлевый 5м х 10см").set(13, "0"),
                     InvoiceLine("Д-1", "200").set(2, "01.12.2026").set(3, "Аспирин Кардио").set(6, "3")});
        store("N2", {InvoiceLine("Д-2", "300").set(2, "15.12.2026")});
        // Dated the day after "today", so Д-3 is stored but falls outside the default period.
        store("N3", {InvoiceLine("Д-3", "400").set(2, "16.12.2026")});
    }
    void store(const char *file, const QList<InvoiceLine> &lines)
    {
        dir.write(QString::fromLatin1(file), InvoiceFile(lines));
        SilentInteraction silent;
        invoices::ImportInvoiceFile(ws->db(), dir.file(QString::fromLatin1(file)), silent);
    }
    void showTab() { find<QTabWidget>("PageControl1")->setCurrentIndex(2); }
    // Looks a column up by its name in the model's row set, so the tests do not depend on column
    // order.
    int col(const char *name) const { return page->model()->rows().column(QString::fromUtf8(name)); }
    QString cell(int row, const char *column) const { return page->model()->index(row, col(column)).data().toString(); }
    bool bold(int row, const char *column) const
    {
        // Reads the font the model gives the cell; the font is default-constructed when the model
        // returns none.
        return page->model()->index(row, col(column)).data(Qt::FontRole).value<QFont>().bold();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(grid, k);
        // Lets the page handle the key before the test inspects it.
        QApplication::processEvents();
    }
    // Opens the invoice of a list row with Enter.
    void open(int row)
    {
        grid->setCurrentIndex(page->model()->index(row, 0));
        key(Qt::Key_Return);
    }
    QString scalar(const QString &sql) { return ws->db().scalar(sql).toString(); }

    using WindowFixture::open;
    RecordingInteraction ui;
    InvoicesPage *page = nullptr;
    QTableView *grid = nullptr;
};

// Answers the next save dialog with `name` typed in and "*.dbf (WIN)" chosen.
void answerSaveDialog(const QString &name)
{
    // Polls every 50 ms until the save dialog is the active modal widget, then fills it in. The
    // poll has no limit, so a dialog that never opens leaves the timer re-arming itself.
    QTimer::singleShot(50, [name] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return answerSaveDialog(name);
        // Takes the third name filter in the dialog's list, which the comment above gives as
        // "*.dbf (WIN)".
        dialog->selectNameFilter(dialog->nameFilters().value(2));
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// "Экспорт" writes the file on a worker: the click returns with the window
// busy. "Отмена" as soon as it starts leaves no file under the chosen name.
TEST_F(InvoicesUiTest, ExportWritesOnAWorkerAndItsStopLeavesNoFile)
{
    showTab();
    auto *button = find<QPushButton>("BillExportButton");
    answerSaveDialog(dir.file(QStringLiteral("первая")));
    button->click();
    // Right after the click the window already reports busy and the button is disabled, so the
    // writing happens off the click's own call.
    EXPECT_TRUE(window->operations().busy());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // Only the base name was typed; the file must appear with ".dbf" added.
    const QString first = dir.file(QStringLiteral("первая.dbf"));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(window->statusText(), QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(first));
    EXPECT_TRUE(button->isEnabled());

    auto *cancel = find<QPushButton>("cancelOperationButton");
    // Clicks "Отмена" the moment the second export turns the window busy, before the file can be
    // finished.
    QObject::connect(&window->operations(), &WindowOperations::busyChanged, cancel, [cancel](bool busy) {
        if (busy)
            cancel->click();
    });
    answerSaveDialog(dir.file(QStringLiteral("вторая")));
    button->click();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("вторая.dbf"))));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(InvoicesUiTest, ListsThePeriodWithItsEndDateButNotTheNextDay)
{
    showTab();
    // Д-1 (01.12) and Д-2 (15.12, the period's end) are listed; Д-3 (16.12) is not. Д-1 shows 2
    // for its line count and 420 for 2 × 210.
    ASSERT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, "Документ"), "Д-1");
    EXPECT_EQ(cell(1, "Документ"), "Д-2");
    EXPECT_EQ(cell(1, "Дата"), "15.12.2026");
    EXPECT_EQ(cell(0, "Колво"), "2");
    EXPECT_EQ(cell(0, "Сумма"), "420");
    for (const char *hidden : {"contract", "DateContract", "DateOfShipment", "PayTime"})
        EXPECT_TRUE(grid->isColumnHidden(col(hidden))) << hidden;
    EXPECT_FALSE(page->footer()->isVisible());

    // Moving the end to 16.12 brings in Д-3; moving the start to 02.12 then drops Д-1, so both
    // ends of the period are inclusive.
    page->period()->end()->setDate(QDate(2026, 12, 16));
    EXPECT_EQ(page->model()->rowCount(), 3);
    page->period()->start()->setDate(QDate(2026, 12, 2));
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, "Документ"), "Д-2");
}

TEST_F(InvoicesUiTest, EnterOpensEnterAgainNothingEscapeBack)
{
    showTab();
    QPushButton *margin = find<QPushButton>("MarginButton");
    // Pricing is available only once an invoice is open.
    EXPECT_FALSE(margin->isEnabled());
    open(0);
    ASSERT_TRUE(page->LinesMode());
    EXPECT_EQ(page->CurrentInvoice(), "Д-1");
    EXPECT_TRUE(margin->isEnabled());
    ASSERT_EQ(page->model()->rowCount(), 2);
    // Lines are sorted by name: "Аспирин Кардио" (code 200) comes before the bandage, although it
    // is second in the file.
    EXPECT_EQ(cell(0, "Наименование"), "Аспирин Кардио");  // by name
    EXPECT_EQ(cell(0, "ЦенаСНДС"), "105,00");
    EXPECT_EQ(cell(0, "Годен"), "01.06.2027");
    for (const char *hidden :
         {"doc", "data", "Код", "manufacturer", "ExpirationDate", "ean", "serial", "certificate", "producer"})
        EXPECT_TRUE(grid->isColumnHidden(col(hidden))) << hidden;
    EXPECT_FALSE(grid->isColumnHidden(col("КолЦенников")));

    // Enter on a line in lines mode stays on the same invoice rather than opening anything.
    grid->setCurrentIndex(page->model()->index(1, 0));
    key(Qt::Key_Return);
    EXPECT_TRUE(page->LinesMode());
    EXPECT_EQ(page->CurrentInvoice(), "Д-1");
    EXPECT_EQ(page->model()->rowCount(), 2);

    // Escape returns to the list with Д-1 still first.
    key(Qt::Key_Escape);
    EXPECT_FALSE(page->LinesMode());
    EXPECT_FALSE(margin->isEnabled());
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, "Документ"), "Д-1");

    // Double click does what Enter does; "Назад" what Escape does.
    const QPoint second = grid->visualRect(page->model()->index(1, col("Документ"))).center();
    // The single click selects row 1 before the double click, which then opens Д-2.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
    EXPECT_TRUE(page->LinesMode());
    EXPECT_EQ(page->CurrentInvoice(), "Д-2");
    find<QPushButton>("BillBackButton")->click();
    EXPECT_FALSE(page->LinesMode());
}

TEST_F(InvoicesUiTest, WidthsAreSharesOfTheGridAndFollowItsSize)
{
    window->resize(1900, 900);
    showTab();
    auto expectShares = [this](const QList<QPair<const char *, double>> &shares) {
        // Each column must equal its share of the viewport width, rounded to the nearest pixel,
        // e.g. 0.2 of the viewport for "Поставщик".
        const int width = grid->viewport()->width();
        for (const auto &[name, share] : shares)
            EXPECT_EQ(grid->columnWidth(col(name)), int(std::nearbyint(width * share))) << name << " of " << width;
    };
    expectShares({{"Поставщик", 0.2}, {"Документ", 0.2}, {"Дата", 0.1}, {"Сумма", 0.1}});
    open(0);
    const QList<QPair<const char *, double>> lines{{"Годен", 0.05},  {"ПроизБезНДС", 0.055}, {"ЦенаСНДС", 0.055},
                                                   {"Колво", 0.035}, {"Сумма", 0.05},        {"%", 0.04}};
    // The tags column needs more than its share for its title: the name gives it.
    auto expectNameGivesToTags = [this] {
        const int width = grid->viewport()->width();
        // The tags column may take more than its 0.03 share, but only from the name column, so
        // together they still equal 0.27 + 0.03 of the width.
        EXPECT_EQ(grid->columnWidth(col("Наименование")) + grid->columnWidth(col("КолЦенников")),
                  int(std::nearbyint(width * 0.27)) + int(std::nearbyint(width * 0.03)));
    };
    expectShares(lines);
    expectNameGivesToTags();
    // Widening the window must recompute every width from the new viewport width.
    window->resize(2100, 900);
    QApplication::processEvents();
    expectShares(lines);
    expectNameGivesToTags();
}

TEST_F(InvoicesUiTest, ANarrowGridCutsTheNameRatherThanNumbersAndDates)
{
    // A six-digit sum tests whether the sum column stays wide enough for the footer total.
    ws->db().exec("UPDATE Bills SET summ = 123456.78 WHERE code = '100'");
    showTab();
    open(0);
    // At this width the shares no longer fit every value, so the name column is the one squeezed
    // below its share while dates and sums keep their full text.
    window->resize(1008, 600);
    QApplication::processEvents();
    const int width = grid->viewport()->width();
    const QFontMetrics fm = grid->fontMetrics();
    EXPECT_GT(grid->columnWidth(col("Годен")), fm.horizontalAdvance("01.06.2027"));
    EXPECT_GT(grid->columnWidth(col("Сумма")),
              page->footer()->fontMetrics().horizontalAdvance(page->footer()->text(col("Сумма"))));
    // The tooltip starts with the full name, so a name cut in the cell can still be read.
    EXPECT_LT(grid->columnWidth(col("Наименование")), int(std::nearbyint(width * 0.27)));
    // The name leads the tip; the invoice check's findings of the line follow it.
    EXPECT_EQ(page->model()->index(0, col("Наименование")).data(Qt::ToolTipRole).toString().split('\n').first(),
              cell(0, "Наименование"));
}

TEST_F(InvoicesUiTest, FootersSumWholeColumnsThePercentToo)
{
    // Pricing for both lines of Д-1, so every footer sum is checked against known values.
    ws->db().exec(
        "UPDATE margin SET margin = 5, percent = 25, price = 131.25, profit = 10, income = 262.5 WHERE code = '100'");
    ws->db().exec(
        "UPDATE margin SET margin = 6, percent = 30.5, price = 136.5, profit = 12, income = 409.5 WHERE code = '200'");
    showTab();
    open(0);
    GridFooter *footer = page->footer();
    EXPECT_TRUE(footer->isVisible());
    // Quantities give 2 + 3 = 5 and sums 420. Percent is summed as well (25 + 30.5 = 55.5), retail
    // prices give 131.25 + 136.5 = 267.75, and income gives 262.5 + 409.5 = 672. Price with VAT
    // gets no total.
    EXPECT_EQ(footer->text(col("Наименование")), "Итого:");
    EXPECT_EQ(footer->text(col("Колво")), "5");
    EXPECT_EQ(footer->text(col("Сумма")), "420,00");
    EXPECT_EQ(footer->text(col("%")), "55,50");
    EXPECT_EQ(footer->text(col("Розница")), "267,75");
    EXPECT_EQ(footer->text(col("Приход")), "672,00");
    EXPECT_EQ(footer->text(col("ЦенаСНДС")), "");
}

TEST_F(InvoicesUiTest, BoldCellsFollowThePriceType)
{
    showTab();
    open(0);
    // Row 0: "Аспирин Кардио", vital; row 1: "Бинт", not vital.
    ASSERT_EQ(page->model()->index(0, col("ЖВ")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_EQ(page->model()->index(1, col("ЖВ")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    auto *priceType = find<QComboBox>("PriceTypeCombo");

    // At combo index 0, prices with VAT and retail prices are bold; the maker price with VAT is
    // bold only on the vital line.
    priceType->setCurrentIndex(0);
    EXPECT_TRUE(bold(0, "ЦенаСНДС"));
    EXPECT_TRUE(bold(1, "ЦенаСНДС"));
    EXPECT_TRUE(bold(0, "ПроизСНДС"));
    EXPECT_FALSE(bold(1, "ПроизСНДС"));  // vital lines only
    EXPECT_FALSE(bold(0, "ЦенаБезНДС"));
    EXPECT_TRUE(bold(1, "Розница"));
    EXPECT_FALSE(bold(0, "Наименование"));

    // At combo index 7, the prices without VAT become bold instead, and retail stays bold.
    priceType->setCurrentIndex(7);
    EXPECT_TRUE(bold(1, "ПроизБезНДС"));
    EXPECT_TRUE(bold(1, "ЦенаБезНДС"));
    EXPECT_FALSE(bold(0, "ЦенаСНДС"));
    EXPECT_FALSE(bold(0, "ПроизСНДС"));
    EXPECT_TRUE(bold(0, "Розница"));
}

TEST_F(InvoicesUiTest, DeleteIsRefusedInLinesMode)
{
    showTab();
    open(0);
    // In lines mode, delete only shows a message; it asks no question, removes nothing and stays
    // in lines mode.
    find<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(ui.messages, QStringList{"Операция удаления доступна только для накладной"});
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM Bills WHERE doc = 'Д-1'"), "2");
    EXPECT_TRUE(page->LinesMode());
}

TEST_F(InvoicesUiTest, DeleteFromTheListAsksAndRemovesLinesAndPricing)
{
    showTab();
    grid->setCurrentIndex(page->model()->index(0, 0));
    // Declining leaves all three invoices.
    ui.answers = {false};
    find<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(ui.questions, QStringList{"Текущая накладная будет безвозвратно удалена! Продолжить?"});
    EXPECT_EQ(scalar("SELECT count(*) FROM BillList"), "3");

    ui.answers = {true};
    find<QPushButton>("BitBtn2")->click();
    // Accepting removes the invoice from all three tables. Bills still holds two lines, those of
    // Д-2 and of Д-3, the latter outside the period. The list refreshes to show only Д-2.
    EXPECT_EQ(scalar("SELECT count(*) FROM BillList WHERE doc = 'Д-1'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM Bills WHERE doc = 'Д-1'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM margin WHERE doc = 'Д-1'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM Bills"), "2");
    ASSERT_EQ(page->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, "Документ"), "Д-2");
}

TEST_F(InvoicesUiTest, EmptyListOpensAndDeletesNothing)
{
    // A November period holds none of the stored invoices.
    page->period()->start()->setDate(QDate(2026, 11, 1));
    page->period()->end()->setDate(QDate(2026, 11, 30));
    showTab();
    ASSERT_EQ(page->model()->rowCount(), 0);
    // With no rows, Enter, the double-click handler and delete must all do nothing and put no
    // message or question.
    key(Qt::Key_Return);
    page->NakladnyeTableEhDblClick();
    EXPECT_FALSE(page->LinesMode());
    find<QPushButton>("BitBtn2")->click();
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(InvoicesUiTest, RightClickInLinesModeAsksForThePriceArchiveOfThatLine)
{
    showTab();
    QSignalSpy archive(page, &InvoicesPage::priceArchiveRequested);
    // Right-clicking in list mode emits no archive request.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(page->model()->index(0, col("Документ"))).center());
    EXPECT_EQ(archive.count(), 0);  // the list has no archive
    open(0);
    // The window answers with the modal archive dialog: close it when it shows.
    bool shown = false;
    QTimer closer;
    // Polls every 10 ms for the archive dialog, which is modal, and rejects it so the right-click
    // returns.
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (d && d->objectName() == QLatin1String("TArhive")) {
            shown = true;
            d->reject();
        }
    });
    closer.start(10);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(page->model()->index(1, col("Наименование"))).center());
    ASSERT_EQ(archive.count(), 1);
    // Row 1 of the lines, sorted by name, is the bandage, whose code 100 is what the request
    // carries.
    EXPECT_EQ(archive[0][0].toString(), "100");
    EXPECT_TRUE(shown);
}

TEST_F(InvoicesUiTest, ShowInvoiceLinesRereadsPricingKeepingTheRow)
{
    showTab();
    open(0);
    // Selects the bandage line (code 100), whose retail price is then changed straight in the
    // database.
    grid->setCurrentIndex(page->model()->index(1, col("Наименование")));
    ws->db().exec("UPDATE margin SET price = 99.9 WHERE code = '100'");
    // Rereading must show the new price of 99.90 while the selection stays on row 1.
    page->ShowInvoiceLines();
    EXPECT_EQ(cell(1, "Розница"), "99,90");
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

}  // namespace
