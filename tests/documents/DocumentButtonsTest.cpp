/*
 * Drives the invoices page, the order printing and the document preview through their buttons in a
 * real window. Each built document is caught through a preview hook that appends it to a list
 * instead of opening a dialog. SetUp seeds one invoice with two lines and their margin rows, opens
 * the invoices tab and installs that hook. Clicks are followed by WaitForWindowIdle, because
 * documents are laid out on a worker before they are shown. The later tests build a
 * DocumentPreview on the hundred-page tag run from largeTagRun to check PDF saving, cancelling,
 * lazy page drawing and printing on the worker.
 */
#include "db/Database.h"
#include "settings/SettingsKeys.h"
#include "support/RecordingInteraction.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/common/DocumentPreview.h"
#include "ui/common/PageView.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoiceDocuments.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/orders/OrderPrinting.h"

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

class DocumentButtonsTest : public WindowFixture {
protected:
    // Seeds the invoice header N1 with quantity 2 and summ 420, plus two Bills lines of 2 × 105 =
    // 210 each. Each line gets a margin row with income 252, so the pricing sheet's income footer
    // is 2 × 252 = 504,00. The rows share producer, doc and date so the lines belong to the
    // header.
    void SetUp() override
    {
        open();
        Database &db = ws->db();
        db.exec("INSERT INTO BillList (producer, doc, data, quantity, summ) VALUES ('Вельдана', 'N1', '2026-12-01',"
                " 2, 420)");
        for (const char *code : {"1", "2"}) {
            db.exec(
                "INSERT INTO Bills (producer, doc, data, code, name, price, quantity, summ, nds, cennik_counts, nline)"
                " VALUES ('Вельдана', 'N1', '2026-12-01', :c, :n, 105, 2, 210, 10, 1, :l)",
                {{"c", code}, {"n", QStringLiteral("Товар %1").arg(code)}, {"l", code}});
            db.exec("INSERT INTO margin (doc, code, price, profit, income, nline) VALUES ('N1', :c, 126, 42, 252, :l)",
                    {{"c", code}, {"l", code}});
        }
        page = window->findChild<InvoicesPage *>();
        // The invoices tab is made current before TabSheet3Show, and InvoiceDocuments is looked up
        // only after that call.
        window->findChild<QTabWidget *>()->setCurrentWidget(page);
        page->TabSheet3Show();
        docs = page->findChild<InvoiceDocuments *>();
        ASSERT_NE(docs, nullptr);
        // The preview hook is replaced so that every document the page builds lands in shown and
        // no dialog blocks the test.
        docs->preview = [this](const documents::Document &d) { shown.append(d); };
    }

    // "Печать" opens its menu; the choice prints.
    void printFromMenu(const char *action)
    {
        // The button only opens BillPrintMenu; nothing is printed until one of its actions is
        // triggered.
        find<QPushButton>("BillPrintButton")->click();
        auto *menu = find<QMenu>("BillPrintMenu");
        EXPECT_TRUE(menu->isVisible());
        find<QAction>(action)->trigger();
        // The menu is closed after the action, so the next printFromMenu finds it opening again
        // from the button.
        menu->close();
        EXPECT_TRUE(WaitForWindowIdle(*window));
    }
    // A document is laid out on a worker, then shown.
    void click(const char *button)
    {
        find<QPushButton>(button)->click();
        EXPECT_TRUE(WaitForWindowIdle(*window));
    }

    // The tags of 2 000 of each line: a run of a hundred pages.
    documents::Document largeTagRun()
    {
        // Two lines at 2000 tags each make 4000 tags. The 100 pages expected mean 40 tags per page
        // at the default size.
        ws->db().exec("UPDATE Bills SET cennik_counts = 2000");
        click("PricelistPrintButton");
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.value(0).pages.size(), 100);
        return shown.value(0);
    }

    // page and docs are set in SetUp. shown collects the built documents in the order they were
    // built.
    InvoicesPage *page = nullptr;
    InvoiceDocuments *docs = nullptr;
    QList<documents::Document> shown;
};

TEST_F(DocumentButtonsTest, InvoiceButtonsPrintTheInvoiceUnderTheCursor)
{
    // The grid has to show the seeded invoice, because every button prints the row under the
    // cursor.
    ASSERT_EQ(page->grid()->model()->rowCount(), 1);
    find<QPushButton>("BillPrintButton")->click();
    EXPECT_TRUE(shown.isEmpty()) << "the button only offers the two documents";
    printFromMenu("BillPrintTorg12Action");
    printFromMenu("BillPrintUpdAction");
    click("PricelistPrintButton");
    // The order is TORG-12, then УПД, then the price tags. The first two are landscape and the tag
    // sheet is portrait.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, "ТОВАРНАЯ НАКЛАДНАЯ N1");
    EXPECT_TRUE(shown[0].pages[0].landscape);
    EXPECT_EQ(shown[1].title, "УПД N1");
    EXPECT_TRUE(shown[1].pages[0].landscape);
    EXPECT_FALSE(shown[2].pages[0].landscape);
    // The grid is still the invoice list here; the margin button below has to switch it to the
    // invoice's lines.
    EXPECT_FALSE(page->LinesMode());

    // The pricing sheet from the list opens the invoice first; its totals are
    // the sums of its rows.
    click("MarginPrintButton");
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(page->LinesMode());
    bool footerSums = false;
    for (const documents::ReportObject &o : shown[3].pages[0].objects)
        footerSums |= o.top == 520 && o.left == 1055 && o.text == "504,00";
    EXPECT_TRUE(footerSums);
}

TEST_F(DocumentButtonsTest, EmptyGridPrintsNothing)
{
    // A period starting on 10 December leaves out the invoice dated 1 December, so the grid is
    // empty and no button or menu action may build a document.
    page->period()->start()->setDate(QDate(2026, 12, 10));
    ASSERT_EQ(page->grid()->model()->rowCount(), 0);
    for (const char *name : {"BillPrintButton", "MarginPrintButton", "PricelistPrintButton"})
        click(name);
    for (const char *action : {"BillPrintTorg12Action", "BillPrintUpdAction"})
        printFromMenu(action);
    EXPECT_TRUE(shown.isEmpty());

    auto *orders = window->findChild<OrderPrinting *>();
    ASSERT_NE(orders, nullptr);
    // OrderPrinting has its own preview hook, which must be redirected separately from the invoice
    // one.
    orders->preview = [this](const documents::Document &d) { shown.append(d); };
    orders->OrderNowPrintButtonClick();  // an empty current order
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DocumentButtonsTest, TheOrderWindowsPrintButtonPrintsTheCurrentOrder)
{
    // A price row and an ordernow row referring to the same code give the current order one line,
    // which enables the print button.
    ws->db().exec("INSERT INTO price (code, name, balance) VALUES ('P1', 'Аспирин', '5')");
    ws->db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES ('P1', 2, 10)");
    auto *orders = window->findChild<OrderPrinting *>();
    ASSERT_NE(orders, nullptr);
    orders->preview = [this](const documents::Document &d) { shown.append(d); };
    auto *print = window->findChild<QPushButton *>("OrderNowPrintButton");
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    print->click();
    ASSERT_EQ(shown.size(), 1);
    bool line = false;
    for (const documents::ReportObject &o : shown[0].pages[0].objects)
        line |= o.text == "Аспирин";
    EXPECT_TRUE(line);
}

TEST_F(DocumentButtonsTest, TheServicePageSetsTheDistributorOfTheNote)
{
    auto *okpo = find<QLineEdit>("DistributorOkpoEdit");
    auto *line = find<QLineEdit>("DistributorLineEdit");
    okpo->setText("87654321");
    // setText does not emit editingFinished, so the signal is emitted by hand to make the page
    // store the value.
    Q_EMIT okpo->editingFinished();
    line->setText(" ООО \"Поставщик\", тел. 555-55-55 ");
    Q_EMIT line->editingFinished();
    EXPECT_EQ(ws->settings().text(cfg::DistributorOkpo), "87654321");
    // The surrounding spaces typed into the line are trimmed before the text is stored.
    EXPECT_EQ(ws->settings().text(cfg::DistributorLine), "ООО \"Поставщик\", тел. 555-55-55");

    printFromMenu("BillPrintTorg12Action");
    ASSERT_EQ(shown.size(), 1);
    QStringList texts;
    for (const documents::ReportObject &o : shown[0].pages[0].objects)
        texts << o.text;
    EXPECT_TRUE(texts.contains("87654321"));
    // The stored distributor line is printed on the TORG-12 followed by " отв.".
    EXPECT_TRUE(texts.join('\n').contains("ООО \"Поставщик\", тел. 555-55-55 отв."));
}

TEST_F(DocumentButtonsTest, PreviewSavesAPdf)
{
    // The file name queued in ui.files answers the save dialog, and the status messages are
    // recorded in ui.statuses.
    RecordingInteraction ui;
    ui.files << dir.file("saved");
    printFromMenu("BillPrintTorg12Action");
    ASSERT_EQ(shown.size(), 1);
    DocumentPreview preview(shown[0], ws->settings(), ui, window.get());
    auto *save = preview.findChild<QAction *>("SavePdfAction");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Сохранить в PDF");
    save->trigger();
    // The name "saved" was queued without an extension, and the file appears as saved.pdf with
    // more than 1000 bytes.
    EXPECT_GT(QFileInfo(dir.file("saved.pdf")).size(), 1000);
    EXPECT_TRUE(ui.statuses.contains("Сохранено: " + dir.file("saved.pdf"))) << ui.statuses.join("|").toStdString();
}

}  // namespace

namespace {

TEST_F(DocumentButtonsTest, TheTagSizeBesideTheButtonIsRememberedAndPrinted)
{
    auto *size = find<QComboBox>("TagSizeCombo");
    EXPECT_EQ(size->currentData().toString(), "5x8");
    // Choosing 3x8 is written to the settings on disk at once, before anything is printed.
    size->setCurrentIndex(size->findData("3x8"));
    EXPECT_EQ(onDisk().text(cfg::TagSize), "3x8");
    click("PricelistPrintButton");
    ASSERT_EQ(shown.size(), 1);
    QList<double> lefts;  // the tags' corners: three across
    for (const documents::ReportObject &o : shown[0].pages[0].objects)
        if (o.kind == documents::ObjectKind::Rectangle)
            lefts << o.left;
    EXPECT_EQ(lefts, (QList<double>{24, 274}));
}

}  // namespace

namespace {

// A tag run of a hundred pages is saved as a PDF on a worker, page by page,
// under a progress with "Отмена": a stop leaves no file, not even a partial
// one, and the window idle; the next save writes the whole file.
TEST_F(DocumentButtonsTest, AStoppedPdfOfALargeTagRunLeavesNoFile)
{
    // The preview runs its save through the window's operations, which is what shows the progress
    // dialog and the window's cancel button.
    RecordingInteraction ui;
    DocumentPreview preview(largeTagRun(), ws->settings(), ui, window.get());
    preview.setOperations(&window->operations());
    TempDataDir out;
    const QString path = out.file("tags.pdf");

    ui.files << path;
    preview.findChild<QAction *>("SavePdfAction")->trigger();
    auto *progress = preview.findChild<QProgressDialog *>("SavePdfProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // "Отмена" once the first page is written.
    QObject::connect(progress->findChild<QProgressBar *>(), &QProgressBar::valueChanged, progress, [progress](int v) {
        if (v > 0)
            progress->findChild<QPushButton *>()->click();
    });
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // After the cancel neither tags.pdf nor any temporary file is left in the directory.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList()) << "no file, no leftover";
    EXPECT_EQ(window->statusText(), "Операция отменена");
    EXPECT_FALSE(find<QPushButton>("cancelOperationButton")->isEnabled());
    // The progress dialog is removed asynchronously, so the test waits for it instead of checking
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.findChild<QProgressDialog *>(); }));

    // The first save used up the queued name, so it is queued again for the second save.
    ui.files << path;
    preview.findChild<QAction *>("SavePdfAction")->trigger();
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // The second save is not stopped and leaves exactly the one complete file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"tags.pdf"});
    EXPECT_TRUE(ui.statuses.contains("Сохранено: " + path)) << ui.statuses.join("|").toStdString();
}

}  // namespace

namespace {

// The preview of a long tag run draws the sheets in sight only: it opens at
// once and its last page is one step away.
TEST_F(DocumentButtonsTest, ThePreviewOfALargeTagRunDrawsOnlyThePagesInSight)
{
    RecordingInteraction ui;
    DocumentPreview preview(largeTagRun(), ws->settings(), ui, window.get());
    preview.show();
    // Processing events lets the view lay out and paint the pages in sight.
    QCoreApplication::processEvents();
    PageView *pages = preview.pages();
    EXPECT_EQ(pages->pageCount(), 100);
    EXPECT_GE(pages->pagesDrawn(), 1);
    // Only one to three of the 100 pages may be drawn on opening.
    EXPECT_LE(pages->pagesDrawn(), 3);
    auto *label = preview.findChild<QLabel *>("PageLabel");
    EXPECT_EQ(label->text(), "Страница 1 из 100");

    preview.findChild<QAction *>("LastPageAction")->trigger();
    QCoreApplication::processEvents();
    // currentPage is zero-based, so 99 is the label's page 100.
    EXPECT_EQ(pages->currentPage(), 99);
    EXPECT_EQ(label->text(), "Страница 100 из 100");
    // Jumping from the first page to the last draws only the pages near each end, at most six in
    // all.
    EXPECT_LE(pages->pagesDrawn(), 6) << "the pages between were not drawn";

    // A zoom draws the sheets in sight again, larger.
    const double zoom = pages->zoom();
    preview.findChild<QAction *>("ZoomInAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_GT(pages->zoom(), zoom);
    // The zoom keeps the view on the page it was showing.
    EXPECT_EQ(pages->currentPage(), 99);
}

}  // namespace

namespace {

// Printing a long run draws it on a worker under a progress; the preview
// closes once the document went to the printer (here a file).
TEST_F(DocumentButtonsTest, PrintingALargeTagRunRunsOnTheWorkerAndClosesThePreview)
{
    RecordingInteraction ui;
    DocumentPreview preview(largeTagRun(), ws->settings(), ui, window.get());
    // Without setOperations the print would not run as a window operation; with it, busy() turns
    // true below.
    preview.setOperations(&window->operations());
    preview.show();
    TempDataDir out;
    preview.printer()->setOutputFileName(out.file("printed.pdf"));
    // printOnPrinter returns while the pages are still being drawn on the worker.
    preview.printOnPrinter();
    EXPECT_TRUE(window->operations().busy()) << "drawn on the worker";
    ASSERT_NE(preview.findChild<QProgressDialog *>("PrintProgress"), nullptr);
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // Once the document has gone to the printer, the preview accepts and hides.
    EXPECT_EQ(preview.result(), QDialog::Accepted);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_GT(QFileInfo(out.file("printed.pdf")).size(), 10000);
}

}  // namespace

namespace {

// While it draws, the preview offers no second drawing; closed meanwhile,
// the print goes on with its own printer.
TEST_F(DocumentButtonsTest, AClosedPreviewLeavesItsPrintToFinish)
{
    TempDataDir out;
    {
        RecordingInteraction ui;
        DocumentPreview preview(largeTagRun(), ws->settings(), ui, window.get());
        preview.setOperations(&window->operations());
        preview.show();
        preview.printer()->setOutputFileName(out.file("printed.pdf"));
        preview.printOnPrinter();
        ASSERT_TRUE(window->operations().busy());
        // Both the print action and the PDF action are disabled while drawing, so a second drawing
        // cannot start.
        EXPECT_FALSE(preview.findChild<QAction *>("PreviewPrintAction")->isEnabled());
        EXPECT_FALSE(preview.findChild<QAction *>("SavePdfAction")->isEnabled());
    }
    ASSERT_TRUE(WaitForWindowIdle(*window));
    // The file is still written in full after the preview that started it is gone.
    EXPECT_GT(QFileInfo(out.file("printed.pdf")).size(), 10000);
}

}  // namespace
