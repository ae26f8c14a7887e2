/*
 * Drives the order window through the price window. Goods are ordered by double-clicking or
 * pressing Enter in the price grid, and quantities are typed as digits into the order grid. The
 * tests check that digits typed close together join into one number, that the line colours follow
 * the minimum and cold flags, that clearing everything asks first, and that checked groups narrow
 * the window. Time is moved on with advance, so the gaps between keystrokes are exact.
 */
#include "PriceWindowFixture.h"

#include "db/Database.h"
#include "orders/OrderLinesModel.h"
#include "startup/Workspace.h"
#include "ui/common/GridFooter.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class OrderWindowTest : public PriceWindowTest {
protected:
    // Double-clicks goods in the price grid and closes the order window again.
    void order(const char *code)
    {
        selectPriceRow(code);
        QTableView *grid = priceGrid();
        const QRect cell = grid->visualRect(grid->currentIndex());
        // QTest sends the double-click alone; the view wants the press before it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(orderForm()->isVisible());
    }
    void closeOrder() { pressKey(orderGrid(), Qt::Key_Escape); }
    // Reads the code of the model line under the order grid's cursor.
    QString currentOrderCode() const { return orderForm()->model()->line(orderGrid()->currentIndex().row()).code; }
    // Puts the cursor on the given code's row, in column 1, where keys are typed.
    void selectOrderLine(const char *code) const
    {
        const int row = orderForm()->model()->lines().find(QString::fromLatin1(code));
        orderGrid()->setCurrentIndex(orderGrid()->model()->index(row, 1));
    }
    // Counts the rows in ordernow straight from the database, apart from what the grid shows.
    int ordernowRows()
    {
        return data->workspace().db().scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt();
    }
};

}  // namespace

TEST_F(OrderWindowTest, DoubleClickingTheSameGoodsTwiceKeepsOneLineAndOpensOnIt)
{
    order("104");
    closeOrder();
    order("101");
    // Opening the window for goods already in the order puts the cursor on that line.
    EXPECT_EQ(currentOrderCode(), QStringLiteral("101"));
    closeOrder();
    order("104");
    EXPECT_EQ(currentOrderCode(), QStringLiteral("104"));
    EXPECT_EQ(orderCodes(), (QStringList{"101", "104"}));
    // Ordering 104 a second time adds no row.
    EXPECT_EQ(ordernowRows(), 2);
    EXPECT_EQ(orderForm()->windowTitle(), QStringLiteral("Текущий заказ"));
}

// An operation on its own connection (a price update) holds the database:
// typing a quantity or putting goods into the order is refused with a
// message, the window goes on and the order keeps what it had.
TEST_F(OrderWindowTest, AWriteRefusedWhileAnOperationHoldsTheDatabaseIsToldAndTheWindowGoesOn)
{
    order("101");
    Database &db = data->workspace().db();
    // A 50 ms busy timeout makes the refused writes fail quickly rather than wait.
    db.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    Database operation(db.path(), QStringLiteral("operation-writer"));
    // BEGIN IMMEDIATE takes the write lock on the second connection and holds it until the
    // ROLLBACK below.
    operation.exec(QStringLiteral("BEGIN IMMEDIATE"));
    pressKey(orderGrid(), Qt::Key_5);
    closeOrder();
    selectPriceRow("103");
    pressKey(priceGrid(), Qt::Key_Enter);
    operation.exec(QStringLiteral("ROLLBACK"));
    // One error for the typed digit and one for the Enter that tried to add 103.
    ASSERT_EQ(ui.errors.size(), 2) << ui.errors.join('|').toStdString();
    for (const QString &e : ui.errors)
        EXPECT_TRUE(e.contains(QStringLiteral("занята"))) << e.toStdString();
    // ifnull shows the still-empty quantity as '-', so this proves 101 got no quantity and 103 was
    // not added.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT group_concat(code || ':' || ifnull(quantity, '-')) FROM ordernow")).toString(),
        QStringLiteral("101:-"));
}

TEST_F(OrderWindowTest, EnterOpensTheOrderAndClosingReturnsToThePriceTab)
{
    selectPriceRow("103");
    pressKey(priceGrid(), Qt::Key_Enter);
    ASSERT_TRUE(orderForm()->isVisible());
    auto *pages = child<QTabWidget>("PageControl1");
    // Switching to another tab first shows that closing goes back to tab 0 itself, not to whatever
    // tab was open.
    pages->setCurrentIndex(2);
    pressKey(orderGrid(), Qt::Key_Return);
    EXPECT_FALSE(orderForm()->isVisible());
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(OrderWindowTest, DigitsTypedQuicklyJoinAndAPauseStartsAgain)
{
    order("101");
    QTableView *grid = orderGrid();
    pressKey(grid, Qt::Key_1);
    // 500 ms is short enough for the second digit to extend the first.
    advance(500);
    pressKey(grid, Qt::Key_2);
    EXPECT_EQ(orderQuantity("101"), QStringLiteral("12"));
    // The footer sum in column 7 is 120 for a quantity of 12, that is 12 × 10.
    EXPECT_EQ(orderForm()->footer()->text(7), QStringLiteral("120"));

    // After a 3000 ms pause the next digit starts a new number and replaces 12.
    advance(3000);
    pressKey(grid, Qt::Key_2);
    EXPECT_EQ(orderQuantity("101"), QStringLiteral("2"));
    EXPECT_EQ(orderForm()->footer()->text(1), QStringLiteral("Итого:"));
    EXPECT_EQ(orderForm()->footer()->text(6), QStringLiteral("2"));
}

TEST_F(OrderWindowTest, ADigitOnTheNextLineWithinThreeSecondsStartsItsOwnNumber)
{
    order("102");
    closeOrder();
    order("101");
    // Lines sort by name, so 102 comes before 101 here.
    ASSERT_EQ(orderCodes(), (QStringList{"102", "101"})) << "by name: upper-case С sorts first";
    QTableView *grid = orderGrid();
    selectOrderLine("102");
    // The 4 on 102 ends with the 4000 ms wait. The 3 on 101 is still within its run when the
    // cursor moves up.
    pressKey(grid, Qt::Key_4);
    advance(4000);
    selectOrderLine("101");
    pressKey(grid, Qt::Key_3);
    advance(1000);
    pressKey(grid, Qt::Key_Up);
    EXPECT_EQ(currentOrderCode(), QStringLiteral("102"));
    // A digit on a different line starts that line's own number, so 102 becomes 7 instead of 47,
    // and 101 keeps its 3.
    pressKey(grid, Qt::Key_7);
    EXPECT_EQ(orderQuantity("101"), QStringLiteral("3"));
    EXPECT_EQ(orderQuantity("102"), QStringLiteral("7")) << "not 47";
    EXPECT_EQ(currentOrderCode(), QStringLiteral("102")) << "the cursor stays on the line";

    // The wait ends the digit run so that Delete and Backspace are treated as commands.
    advance(4000);
    // Delete clears the quantity but keeps the line; Backspace then removes the whole line.
    pressKey(grid, Qt::Key_Delete);
    EXPECT_EQ(orderQuantity("102"), QString());
    pressKey(grid, Qt::Key_Backspace);
    EXPECT_EQ(orderCodes(), QStringList{"101"});
}

TEST_F(OrderWindowTest, LinesUnderTheirMinimumAreRedAndColdOnesBlue)
{
    order("102");  // minimum 10, cold
    closeOrder();
    order("106");  // cold
    auto colour = [&](const char *code) {
        const int row = orderForm()->model()->lines().find(QString::fromLatin1(code));
        return orderGrid()->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    };
    // A cold line with no quantity yet is blue, because the minimum check only applies once there
    // is a quantity.
    EXPECT_EQ(colour("102"), QColor(0, 191, 255)) << "no quantity yet";
    selectOrderLine("102");
    pressKey(orderGrid(), Qt::Key_5);
    // 5 is under the minimum of 10, and red beats the cold blue.
    EXPECT_EQ(colour("102"), QColor(Qt::red));
    EXPECT_EQ(colour("106"), QColor(0, 191, 255));
}

TEST_F(OrderWindowTest, ClearAllAsksFirst)
{
    order("101");
    closeOrder();
    order("105");
    // The first question is answered no and the second yes, so one click does nothing and the next
    // clears.
    ui.answers = {false, true};
    auto *clear = child<QPushButton>("Button1");
    clear->click();
    EXPECT_EQ(orderCodes().size(), 2);
    clear->click();
    EXPECT_TRUE(orderCodes().isEmpty());
    EXPECT_EQ(ordernowRows(), 0);
    // Each click asks the same question, even the one that was refused.
    EXPECT_EQ(ui.questions, QStringList(2, QStringLiteral("Вы действительно хотите удалить все позиции из заказа?")));
}

TEST_F(OrderWindowTest, CheckedGroupsNarrowTheOrderWindowAndItsTotals)
{
    for (const char *code : {"101", "103", "104"}) {
        order(code);
        // Each of the three lines gets quantity 2, and the 4000 ms wait ends the digit run before
        // the window closes.
        pressKey(orderGrid(), Qt::Key_2);
        advance(4000);
        closeOrder();
    }
    // Index 3 is the "БАД" group, which holds only 103 among these goods.
    checkGroup(3, true);  // БАД
    child<QPushButton>("OrderNowButton")->click();
    ASSERT_TRUE(orderForm()->isVisible());
    EXPECT_EQ(orderCodes(), QStringList{"103"});
    EXPECT_EQ(orderForm()->footer()->text(6), QStringLiteral("2"));
    // The totals cover only the filtered line: quantity 2 and sum 20.
    EXPECT_EQ(orderForm()->footer()->text(7), QStringLiteral("20"));
    EXPECT_TRUE(orderGrid()->isColumnHidden(0));
    // Column 0 is hidden, and the name column gets a width of 435.
    EXPECT_EQ(orderGrid()->columnWidth(1), 435);
}
