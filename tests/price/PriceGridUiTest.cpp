// The price grid's find dialog, filter row and sorting, offscreen, through
// the widgets a pharmacist uses.
#include "PriceWindowFixture.h"

#include "price/PriceTableModel.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PriceFilterHeader.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// Gives each standard row its own price in row order: 101 costs 9,50, 102 costs 100,00, and so on
// to 107 at 7,00. Text order and figure order therefore differ.
std::vector<GoodsRow> pricedGoods()
{
    std::vector<GoodsRow> goods = PriceFixture::standardGoods();
    const char *prices[] = {"9,50", "100,00", "25,00", "1200,00", "48,00", "310,00", "7,00"};
    for (size_t i = 0; i < goods.size(); ++i)
        goods[i].price = prices[i];
    return goods;
}

class PriceGridUiTest : public PriceWindowTest {
protected:
    PriceGridUiTest() : PriceWindowTest(std::make_unique<PriceFixture>(pricedGoods())) {}

    // Filter row editors are looked up by object name, such as ColumnFilter_price.
    QWidget *filterEditor(const char *name) const { return child<QWidget>(name); }
    QString description() const { return child<QPlainTextEdit>("GoodsDescriptionMemo")->toPlainText(); }
    // A click on the title (the upper part) of a column.
    void clickTitle(price::Field field) const
    {
        auto *header = page()->filterHeader();
        const int column = page()->model().columnOf(field);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 4));
    }
};

}  // namespace

// The action's shortcut must be the standard Find key, and the action must appear in some menu of
// the menu bar.
TEST_F(PriceGridUiTest, FindDialogGoesForwardAndBackAndSaysWhenNothingIsFound)
{
    QAction *find = page()->findAction();
    EXPECT_EQ(find->shortcut(), QKeySequence(QKeySequence::Find));
    bool inMenu = false;
    for (QMenu *menu : window->menuBar()->findChildren<QMenu *>())
        inMenu = inMenu || menu->actions().contains(find);
    EXPECT_TRUE(inMenu) << "the menu shows it with its shortcut";

    QTest::keyClick(priceGrid(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = child<QDialog>("PriceFindDialog");
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    auto *text = child<QLineEdit>("FindTextEdit");
    auto *next = child<QPushButton>("FindNextButton");
    auto *status = child<QLabel>("FindStatusLabel");
    // Typing ТАБЛ already finds 101 (Аспирин табл.). Next goes on to 103 (Витрум табл.), then
    // wraps back to 101. With Backward chosen, Next wraps the other way to 103.
    typeText(text, QStringLiteral("ТАБЛ"));
    EXPECT_EQ(currentCode(), QStringLiteral("101"));
    next->click();
    EXPECT_EQ(currentCode(), QStringLiteral("103")) << "from the current row on";
    next->click();
    EXPECT_EQ(currentCode(), QStringLiteral("101")) << "round the end";
    child<QRadioButton>("FindBackward")->setChecked(true);
    next->click();
    EXPECT_EQ(currentCode(), QStringLiteral("103"));
    EXPECT_TRUE(status->text().isEmpty());

    // One column: the producer of every standard row is the same.
    auto *column = child<QComboBox>("FindColumnBox");
    // Every standard row has the producer Озон ООО (Россия), so ТАБЛ is not found in that column.
    // Searching backward from 103, озон then lands on 102.
    column->setCurrentIndex(column->findText(QStringLiteral("Производитель")));
    next->click();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Не найдено"))) << status->text().toStdString();
    EXPECT_EQ(currentCode(), QStringLiteral("103")) << "nothing found leaves the grid where it is";
    EXPECT_TRUE(ui.messages.isEmpty()) << "no message box";
    text->setText(QStringLiteral("озон"));
    next->click();
    EXPECT_EQ(currentCode(), QStringLiteral("102"));

    // A long text not found leaves the dialog its size and its buttons.
    const int width = dialog->width();
    // A 250-character text produces a long not-found status. The dialog must not widen for it, and
    // the Next button must stay inside the dialog.
    text->setText(QString(250, u'Ж'));
    next->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Не найдено")));
    EXPECT_LE(dialog->width(), width);
    EXPECT_LE(next->geometry().right(), dialog->width());

    // Escape closes the non-modal dialog.
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PriceGridUiTest, FilterRowNarrowsByTextFigureAndTickTogetherWithTheNameFilter)
{
    QTableView *grid = priceGrid();
    auto *producer = static_cast<QLineEdit *>(filterEditor("ColumnFilter_producer"));
    auto *price = static_cast<QLineEdit *>(filterEditor("ColumnFilter_price"));
    auto *jv = static_cast<QCheckBox *>(filterEditor("ColumnFilter_jv"));
    // Under their columns, and still there after a resize and a scroll.
    auto *header = page()->filterHeader();
    const int priceColumn = page()->model().columnOf(price::Price);
    // The editor must start at its section's viewport position, have the section's width and sit
    // below a third of the header's height.
    auto underItsColumn = [&] {
        return price->isVisible() && price->x() == header->sectionViewportPosition(priceColumn)
               && price->width() == header->sectionSize(priceColumn) && price->y() >= header->height() / 3;
    };
    EXPECT_TRUE(underItsColumn());
    // Widening column 1 by 400 moves the price section, and the editor has to follow it.
    grid->setColumnWidth(1, grid->columnWidth(1) + 400);
    EXPECT_TRUE(underItsColumn()) << "after a resize";
    QCoreApplication::processEvents();  // the scroll bar's range follows the new width
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(underItsColumn()) << "after a scroll";
    grid->horizontalScrollBar()->setValue(0);

    typeText(child<QLineEdit>("FiltrEdit"), QStringLiteral("а"));
    // Only 107, the bandage, has no а. Case is ignored, so АСКОРБИНОВАЯ and Актрапид count.
    EXPECT_EQ(shownCodes(), (QStringList{"101", "102", "103", "104", "105", "106"}));
    typeText(price, QStringLiteral("<=100"));
    // A price of at most 100 keeps 101 (9,50), 102 (100), 103 (25) and 105 (48).
    EXPECT_EQ(shownCodes(), (QStringList{"101", "102", "103", "105"}));
    // Each click moves the tick box on through any, vital, not vital and back to any. Row 102 is
    // the only vital row left.
    jv->click();  // any -> vital only
    EXPECT_EQ(shownCodes(), QStringList{"102"});
    jv->click();  // not vital
    EXPECT_EQ(shownCodes(), (QStringList{"101", "103", "105"}));
    price->setText(QStringLiteral("9,5"));
    EXPECT_EQ(shownCodes(), QStringList{"101"}) << "a decimal comma";
    typeText(producer, QStringLiteral("нет"));
    EXPECT_TRUE(shownCodes().isEmpty());
    producer->clear();
    jv->click();  // any again
    // "<<" is no condition, so all six name-filtered rows come back.
    price->setText(QStringLiteral("<<"));
    EXPECT_EQ(shownCodes().size(), 6) << "nonsense hides nothing";

    // Enter in a field of the row goes on into the grid; it orders nothing.
    for (QWidget *field : {static_cast<QWidget *>(price), static_cast<QWidget *>(jv)}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(window->focusWidget(), grid) << field->objectName().toStdString();
        EXPECT_FALSE(page()->orderForm()->isVisible()) << field->objectName().toStdString();
    }
}

// Row 106 stays shown under a price of at least 100, yet the first row, 102, becomes current and
// is described. The name filter инсулин then leaves only 106, which becomes current in turn.
TEST_F(PriceGridUiTest, AfterFilteringTheFirstRowIsCurrentAndDescribed)
{
    selectPriceRow("106");
    auto *price = static_cast<QLineEdit *>(filterEditor("ColumnFilter_price"));
    typeText(price, QStringLiteral(">=100"));
    ASSERT_EQ(shownCodes(), (QStringList{"102", "104", "106"}));
    EXPECT_EQ(currentCode(), QStringLiteral("102"));
    EXPECT_TRUE(description().startsWith(QStringLiteral("Код: 102"))) << description().toStdString();
    typeText(child<QLineEdit>("FiltrEdit"), QStringLiteral("инсулин"));
    EXPECT_EQ(currentCode(), QStringLiteral("106"));
    EXPECT_TRUE(description().startsWith(QStringLiteral("Код: 106")));
}

TEST_F(PriceGridUiTest, AFilterThatLeavesNoRowsLeavesNoGoodsDescribed)
{
    auto *name = child<QLineEdit>("FiltrEdit");
    auto *producer = static_cast<QLineEdit *>(filterEditor("ColumnFilter_producer"));
    const struct {
        const char *how;
        std::function<void()> apply, undo;
    } cases[] = {
        {"the name filter", [&] { typeText(name, QStringLiteral("щщщ")); }, [&] { name->clear(); }},
        {"a column filter", [&] { typeText(producer, QStringLiteral("нет")); }, [&] { producer->clear(); }},
        {"a group with the name filter",
         [&] {
             // Only 106 matches инсулин, and checking group box 3 must hide that row too.
             typeText(name, QStringLiteral("инсулин"));
             checkGroup(3, true);  // БАД
         },
         [&] {
             checkGroup(3, false);
             name->clear();
         }},
    };
    // Each case starts on 103, whose stock text Скидка 5% fills the stock label. The case then
    // empties the grid and expects all three panels to be cleared. Undoing it must bring back all
    // seven rows.
    for (const auto &c : cases) {
        selectPriceRow("103");  // a row with a notice too
        ASSERT_FALSE(description().isEmpty()) << c.how;
        ASSERT_FALSE(child<QLabel>("StockLabel")->text().isEmpty()) << c.how;
        c.apply();
        ASSERT_TRUE(shownCodes().isEmpty()) << c.how;
        EXPECT_TRUE(description().isEmpty()) << c.how << ": " << description().toStdString();
        EXPECT_TRUE(child<QPlainTextEdit>("MoreDescriptionMemo")->toPlainText().isEmpty()) << c.how;
        EXPECT_TRUE(child<QLabel>("StockLabel")->text().isEmpty()) << c.how;
        c.undo();
        EXPECT_EQ(shownCodes().size(), 7) << c.how;
    }
}

// Ascending by figure gives 107, 101, 103, 105, 102, 106, 104. A second click on the title
// reverses that order.
TEST_F(PriceGridUiTest, ATitleClickSortsByFigureBothWaysAndTheTypeAheadStillFinds)
{
    selectPriceRow("103");
    clickTitle(price::Price);
    // 7 < 9,5 < 25 < 48 < 100 < 310 < 1200, not as text.
    EXPECT_EQ(shownCodes(), (QStringList{"107", "101", "103", "105", "102", "106", "104"}));
    EXPECT_EQ(currentCode(), QStringLiteral("103")) << "the same goods stay current";
    EXPECT_EQ(page()->filterHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(page()->filterHeader()->isSortIndicatorShown());
    clickTitle(price::Price);
    EXPECT_EQ(shownCodes(), (QStringList{"104", "106", "102", "105", "103", "101", "107"}));

    // In descending order the rows 104, 106 and 102 come first. The type-ahead ас therefore finds
    // 102 before 101 (Аспирин), which is second to last.
    typeText(priceGrid(), QStringLiteral("ас"));
    EXPECT_EQ(currentCode(), QStringLiteral("102")) << "the first name with the prefix as shown";
    // Lets 3000 ms pass, as the long-list test also does before each new type-ahead.
    advance(3000);
    typeText(child<QLineEdit>("FiltrEdit"), QStringLiteral("а"));
    EXPECT_EQ(shownCodes(), (QStringList{"104", "106", "102", "105", "103", "101"}))
        << "the name filter keeps the order";
}

// A list long enough to scroll, for where the type-ahead box floats.
class LongPriceGridUiTest : public PriceWindowTest {
protected:
    // The 800 generated lines go through PriceFixture's line constructor.
    LongPriceGridUiTest() : PriceWindowTest(std::make_unique<PriceFixture>(price::generatePriceLines(800))) {}
};

TEST_F(LongPriceGridUiTest, TheTypeAheadBoxNeverCoversTheRowFound)
{
    window->resize(1200, 760);
    QCoreApplication::processEvents();
    QTableView *grid = priceGrid();
    auto *box = child<QLineEdit>("FiltrTuneEdit");
    const price::PriceTableModel &model = page()->model();
    // Names far down the list, the grid scrolling down to each: their
    // first word, as the type-ahead takes it (blanks and signs are not typed).
    int checked = 0;
    // Rows 60, 97, 134 and so on are tried until five names have been checked. The final check
    // fails if fewer than five qualify.
    for (int row = 60; row < model.rowCount() && checked < 5; row += 37) {
        QString prefix;
        for (QChar c : model.text(row, price::Name).left(12)) {
            if (c.unicode() <= 42)
                break;
            prefix += c;
        }
        // A prefix that an earlier row also begins with is located above row 60. No scroll would
        // be needed there, so that prefix is skipped.
        if (model.locate(prefix) < 60)
            continue;  // found near the top, no scrolling
        // Each try starts from row 0 with the grid at the top, so the type-ahead has to scroll
        // down to its row.
        grid->setCurrentIndex(model.index(0, 1));
        grid->scrollToTop();
        advance(3000);
        typeText(grid, prefix);
        ASSERT_TRUE(box->isVisible());
        const QModelIndex current = grid->currentIndex();
        ASSERT_EQ(current.row(), model.locate(prefix));
        // The box's position is mapped into viewport coordinates. The box must overlap the
        // viewport but must not cover the found row. The found row itself must be fully visible.
        const QRect boxInGrid(grid->viewport()->mapFrom(box->parentWidget(), box->pos()), box->size());
        ASSERT_TRUE(boxInGrid.intersects(grid->viewport()->rect())) << "the box floats over the grid";
        EXPECT_FALSE(grid->visualRect(current).intersects(boxInGrid)) << prefix.toStdString();
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(current)));
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

TEST_F(PriceGridUiTest, AConditionOnAColumnThatGoesAwayGoesWithIt)
{
    // A margin of 25 adds the pharmacy price column with its own filter editor. A condition of
    // more than 100000 then hides every row.
    data->setPharmacyMargin(25);
    page()->RefreshPriceGrid();
    auto *pharmacy = static_cast<QLineEdit *>(filterEditor("ColumnFilter_price_in_pharmacy"));
    ASSERT_TRUE(pharmacy->isVisible());
    typeText(pharmacy, QStringLiteral(">100000"));
    EXPECT_TRUE(shownCodes().isEmpty());

    // The distributor stops giving a pharmacy margin: the column is gone.
    data->setPharmacyMargin(-1);
    // With margin -1 the column disappears on refresh. Its editor must hide and be cleared,
    // otherwise the condition would go on emptying the grid.
    page()->RefreshPriceGrid();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pharmacy->isVisible());
    EXPECT_TRUE(pharmacy->text().isEmpty());
    EXPECT_EQ(shownCodes().size(), 7) << "no hidden condition empties the grid";
}
