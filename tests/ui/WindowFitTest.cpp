/*
 * Checks how the main window fits a small second screen, how grid captions and user column widths
 * are kept, and how the keyboard moves through the pages. The tests rely on a test environment
 * with two screens, the second a 1024 x 600 area at x 4000, and put the window there through saved
 * geometry in the config file. Layout checks compare widget sizes with their size hints and map
 * positions into page or window coordinates, after processEvents lets the layouts settle. The
 * rejection helper seeds one rejection and opens it, so the rejection grid has items to measure.
 */
#include "WindowFixture.h"

#include "db/Database.h"
#include "ui/common/ColumnWidths.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/TabOrder.h"
#include "ui/price/PricePage.h"
#include "ui/service/ClientInfoForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

namespace {

// The second screen of the test environment: a netbook's 1024 x 600.
const QRect kNetbook(4000, 0, 1024, 600);

// Adds access to the page tabs and a seeded rejection to the window fixture.
class WindowFitTest : public WindowFixture {
protected:
    QTabWidget *pages() { return find<QTabWidget>("PageControl1"); }

    // A rejection of one line, opened on its page.
    QTableView *rejectionItems()
    {
        // The table comes with the first rejection file.
        ws->db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Rejection (doc text, code text, data date, name text,"
                                     " manufacturer text, serial text, price float, quantity_reject float,"
                                     " quantity float, producer text, summ_reject float, summ float)"));
        // The line rejects 2 of 5 at price 12.5, so summ_reject is 25 (12.5 × 2) and summ is 62.5
        // (12.5 × 5).
        ws->db().exec(QStringLiteral("INSERT INTO Rejection (doc, code, data, name, manufacturer, serial, price,"
                                     " quantity_reject, quantity, producer, summ_reject, summ) VALUES ('От-1', '101',"
                                     " '2026-12-10', 'Парацетамол таб. 500мг N20', 'Фармстандарт', 'A1', 12.5, 2, 5,"
                                     " 'Вельдана', 25, 62.5)"));
        // Page 3 is the rejections page. Double-clicking the first document shows its items in the
        // same grid, which is returned.
        pages()->setCurrentIndex(3);
        auto *grid = find<QTableView>("RejectionTableEh");
        grid->setCurrentIndex(grid->model()->index(0, 0));
        Q_EMIT grid->doubleClicked(grid->currentIndex());
        return grid;
    }
};

TEST_F(WindowFitTest, AGeometrySavedOnABiggerScreenFitsTheScreenItOpensOn)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test environment's two screens";
    ASSERT_EQ(QGuiApplication::screens()[1]->availableGeometry(), kNetbook);
    // The first case starts 10 px left of and 20 px above the netbook area and is larger than it.
    // The second starts inside but would end past its right edge (4500 + 1200 > 5024). The third
    // is maximized, and its normal geometry must fit as well.
    struct Case {
        const char *ini;
        bool maximized;
    } cases[] = {
        {"[Form info]\r\nLeft=3990\r\nTop=-20\r\nWidth=1400\r\nHeight=900\r\n", false},
        {"[Form info]\r\nLeft=4500\r\nTop=300\r\nWidth=1200\r\nHeight=760\r\n", false},
        {"[Form info]\r\nLeft=4010\r\nTop=10\r\nWidth=1366\r\nHeight=768\r\nMaximized=1\r\n", true},
    };
    for (const Case &c : cases) {
        writeConfig(c.ini);
        MainWindow &w = open();
        QCoreApplication::processEvents();
        // A maximized window's frame covers the screen, so for that case the normal geometry is
        // what must fit.
        const QRect placed = c.maximized ? w.normalGeometry() : w.frameGeometry();
        EXPECT_TRUE(kNetbook.contains(placed)) << c.ini << " placed at " << placed.x() << "," << placed.y() << " "
                                               << placed.width() << "x" << placed.height();
        EXPECT_EQ(w.isMaximized(), c.maximized) << c.ini;
        w.close();
        // Kept as it is now, maximized or not.
        EXPECT_EQ(onDisk().flag(cfg::FormMaximized), c.maximized) << c.ini;
        // Both are dropped so the next case is read from its own file alone.
        window.reset();
        ws.reset();
    }
}

TEST_F(WindowFitTest, AtNetbookSizeThePricePageScrollsItsSideBarAndCutsNothing)
{
    // The saved geometry is exactly the netbook's available area.
    writeConfig("[Form info]\r\nLeft=4000\r\nTop=0\r\nWidth=1024\r\nHeight=600\r\n");
    MainWindow &w = open();
    QCoreApplication::processEvents();
    ASSERT_TRUE(kNetbook.contains(w.frameGeometry()));
    QWidget *page = w.pricePage();

    // The side bar scrolls; its buttons keep their height.
    for (const char *name :
         {"PriceUpdateButton", "GetBillButton", "GetRejectionButton", "SendOrderButton", "OrderNowButton"}) {
        auto *b = find<QPushButton>(name);
        EXPECT_GE(b->height(), b->sizeHint().height()) << name;
    }
    // A scroll range above 0 shows the side bar's contents are taller than its visible area.
    EXPECT_GT(find<QScrollArea>("SideBarScroll")->verticalScrollBar()->maximum(), 0);

    // The row above the grid, with a notice in it: every part whole, none over another.
    find<QLabel>("StockLabel")->setText(QStringLiteral("Акция! Детали узнавайте у Вашего менеджера"));
    QCoreApplication::processEvents();
    EXPECT_GE(find<QLineEdit>("FiltrEdit")->width(), 180);
    // Each part's rectangle in page coordinates is checked against every part placed before it, so
    // none of the four overlap.
    QList<QRect> placed;
    for (const char *name : {"ShelfLifeFilter", "StockLabel", "LoadOrderBtn", "PriceExportButton"}) {
        auto *part = find<QWidget>(name);
        EXPECT_GE(part->width(), part->sizeHint().width()) << name;
        const QRect at(part->mapTo(page, QPoint()), part->size());
        for (const QRect &other : placed)
            EXPECT_FALSE(at.intersects(other)) << name;
        placed << at;
    }

    // Names keep their room; the grid scrolls sideways for the rest.
    auto *grid = find<QTableView>("PriceTableEh");
    // The name column gets at least the minimum width PricePage derives from the grid's font.
    EXPECT_GE(grid->columnWidth(1), PricePage::nameMinimumWidth(grid->fontMetrics()));
    int total = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        total += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    // The grid scrolls sideways exactly when its visible columns are wider than the viewport;
    // hidden columns count as zero.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum() > 0, total > grid->viewport()->width());

    // The invoices' buttons and the branches' box, whole, one under the other if need be.
    pages()->setCurrentWidget(w.invoicesPage());
    QFont larger = w.invoicesPage()->font();  // a desktop's font can be larger than ours
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    w.invoicesPage()->setFont(larger);
    QCoreApplication::processEvents();
    auto *branches = find<QCheckBox>("BillDeleteCheckBox");
    EXPECT_GE(branches->width(), branches->sizeHint().width());
    for (auto *button : w.invoicesPage()->findChildren<QPushButton *>()) {
        // Only the visible buttons with these captions are checked.
        static const QStringList bottom{"Назад", "Удалить", "Экспорт", "Печать", "Расценки", "Ценники", "Сертификат"};
        if (button->isVisibleTo(w.invoicesPage()) && bottom.contains(button->text())) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
    // The box's right edge must lie inside the window.
    EXPECT_LE(branches->mapTo(&w, QPoint(branches->width(), 0)).x(), w.width());
    EXPECT_TRUE(kNetbook.contains(w.frameGeometry())) << "the window did not grow past the screen";
}

TEST_F(WindowFitTest, EveryGridsCaptionsAreWideEnoughForTheirText)
{
    open();
    rejectionItems();
    auto *contractors = window->clientInfoForm();
    contractors->show();
    QCoreApplication::processEvents();
    for (const char *name : {"PriceTableEh", "ZakazyTableEh", "NakladnyeTableEh", "RejectionTableEh",
                             "announcementGridEh", "ZakazNowEh", "DBGridEh1"}) {
        auto *grid = find<QTableView>(name);
        // Every listed grid must have ColumnWidths attached.
        ASSERT_NE(ColumnWidths::of(grid), nullptr) << name;
        QHeaderView *header = grid->horizontalHeader();
        // The header margin is added once on each side of the caption.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Drawn bold while their row is selected.
        QFont font = header->font();
        font.setBold(header->highlightSections());
        const QFontMetrics fm(font);
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            int widest = 0;
            // A caption with a line break needs only the width of its wider line, so two-line
            // captions can use narrower columns.
            for (const QString &line : caption.split('\n'))
                widest = std::max(widest, fm.horizontalAdvance(line));
            EXPECT_GE(header->sectionSize(c), widest + margin) << name << " " << caption.toStdString();
        }
    }
    // The long rejection captions stand on two lines.
    auto *items = find<QTableView>("RejectionTableEh");
    EXPECT_EQ(items->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Отказанное\nколичество"));
    const QStringList contractorCaptions = [&] {
        QStringList l;
        auto *g = find<QTableView>("DBGridEh1");
        for (int c = 0; c < g->model()->columnCount(); ++c)
            l << g->model()->headerData(c, Qt::Horizontal).toString();
        return l;
    }();
    EXPECT_TRUE(contractorCaptions.contains(QStringLiteral("Филиал"))) << contractorCaptions.join('|').toStdString();
    contractors->hide();
}

TEST_F(WindowFitTest, WidthsTheUserSetsAreKeptAcrossRestartsAndResetFromTheCaptionsMenu)
{
    open();
    QTableView *grid = rejectionItems();
    QHeaderView *header = grid->horizontalHeader();
    const int column = 4;  // "Производитель"
    const int fitted = header->sectionSize(column);
    // The user drags the column's edge.
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
    // The column is made 77 px wider between a press and a release on the header, as a drag by the
    // user would do.
    header->resizeSection(column, fitted + 77);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
    // A resize of the window lays the grid out again: the user's width stays.
    window->resize(window->width() - 60, window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(column), fitted + 77);

    // The rejection items are opened again after the restart, because the grid and its header are
    // new objects.
    reopen();
    grid = rejectionItems();
    header = grid->horizontalHeader();
    EXPECT_EQ(header->sectionSize(column), fitted + 77);
    // The user's widths are stored under ColumnsRejectionItems; the reset below empties that key.
    EXPECT_FALSE(onDisk().text(cfg::ColumnsRejectionItems).isEmpty());

    auto *reset = header->findChild<QAction *>(QStringLiteral("ResetColumnWidthsAction"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Сбросить ширину столбцов"));
    // The window gets its first width back before the reset, so the refitted width equals the one
    // measured at the start.
    window->resize(window->width() + 60, window->height());
    QCoreApplication::processEvents();
    reset->trigger();
    EXPECT_EQ(header->sectionSize(column), fitted);
    EXPECT_TRUE(onDisk().text(cfg::ColumnsRejectionItems).isEmpty());
}

TEST_F(WindowFitTest, F5StartsThePriceUpdateOnlyWhenIdle)
{
    MainWindow &w = open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QPushButton *update = w.pricePage()->priceUpdateButton();
    // The spy counts clicked emissions: the disabled button gets none from F5, and the enabled one
    // gets exactly one.
    QSignalSpy clicks(update, &QPushButton::clicked);
    // An operation runs: its button is disabled, F5 does nothing.
    update->setEnabled(false);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(clicks.count(), 0);
    update->setEnabled(true);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(clicks.count(), 1);
    boxes.texts.clear();  // what the update said without a server is not this test's
    // The menu shows the key.
    EXPECT_EQ(find<QAction>("PriceUpdateAction")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(find<QAction>("PrintAction")->shortcut(), QKeySequence(QKeySequence::Print));
}

TEST_F(WindowFitTest, EnterOrDownInTheFilterGoesIntoTheGrid)
{
    MainWindow &w = open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *filter = find<QLineEdit>("FiltrEdit");
    auto *grid = find<QTableView>("PriceTableEh");
    // Return and Down each move the focus from the filter into the price grid.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        filter->setFocus();
        QTRY_VERIFY(filter->hasFocus());
        QTest::keyClick(filter, key);
        EXPECT_TRUE(grid->hasFocus()) << key;
    }
}

TEST_F(WindowFitTest, BackOnThePriceTabCtrlFFinds)
{
    MainWindow &w = open();
    pages()->setCurrentIndex(2);
    find<QPushButton>("BillPrintButton")->setFocus();  // the keyboard on another page
    pages()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_NE(w.focusWidget(), nullptr);
    // Coming back to the price page puts the focus inside it, so Ctrl+F sent to that widget opens
    // the find dialog.
    EXPECT_TRUE(w.pricePage()->isAncestorOf(w.focusWidget()));
    QTest::keyClick(w.focusWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find<QDialog>("PriceFindDialog")->isVisible());
}

TEST_F(WindowFitTest, TabVisitsEveryPageTopDown)
{
    open();
    for (int i = 0; i < pages()->count(); ++i) {
        pages()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QWidget *page = pages()->widget(i);
        // Each step of the page's tab order must go down by more than half a line height, or stay
        // on the same row within that margin and go right. For example, with a 16 px line the
        // margin is 8, so a step from y 40 to y 45 counts as the same row and must move right.
        const QList<QWidget *> chain = TabChain(page);
        EXPECT_GE(chain.size(), 2) << i;
        const int tolerance = page->fontMetrics().height() / 2;
        for (int k = 1; k < chain.size(); ++k) {
            const QPoint a = chain[k - 1]->mapTo(page, QPoint());
            const QPoint b = chain[k]->mapTo(page, QPoint());
            EXPECT_TRUE(b.y() > a.y() + tolerance || (std::abs(b.y() - a.y()) <= tolerance && b.x() > a.x()))
                << "page " << i << ": " << chain[k - 1]->objectName().toStdString() << " then "
                << chain[k]->objectName().toStdString();
        }
    }
}

}  // namespace
