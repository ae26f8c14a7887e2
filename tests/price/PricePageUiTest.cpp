#include "PriceWindowFixture.h"

#include "db/Database.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "ui/OrderForm.h"
#include "ui/PricePage.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

TEST_F(PriceWindowTest, ShowingTheWindowFillsTheGridWithTheSpecLayout)
{
    EXPECT_EQ(shownCodes().size(), 7);
    QTableView *grid = priceGrid();
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_NEAR(grid->columnWidth(1), grid->width() * 0.43, 1.0);
    EXPECT_FALSE(child<QListWidget>("TypeOfGoodsList")->isVisible()) << "folded at start";
    EXPECT_FALSE(child<QLineEdit>("FiltrTuneEdit")->isVisible());
}

TEST_F(PriceWindowTest, GroupChecksNarrowTheGridIncludingVitalDrugs)
{
    checkGroup(12, true);  // ЖНВЛ
    EXPECT_EQ(shownCodes(), (QStringList{"102", "106"}));
    checkGroup(3, true);  // БАД
    EXPECT_EQ(shownCodes(), (QStringList{"102", "103", "106"}));
    checkGroup(12, false);
    EXPECT_EQ(shownCodes(), QStringList{"103"});
    checkGroup(3, false);
    EXPECT_EQ(shownCodes().size(), 7);
    EXPECT_TRUE(priceGrid()->isColumnHidden(0)) << "the layout is applied after each refresh";
}

TEST_F(PriceWindowTest, NameFilterTakesCyrillicInAnyCaseAndApostrophesLiterally)
{
    QLineEdit *filter = child<QLineEdit>("FiltrEdit");
    typeText(filter, QStringLiteral("аСкОр"));
    EXPECT_EQ(shownCodes(), QStringList{"102"});
    filter->clear();
    typeText(filter, QStringLiteral("l'o"));
    EXPECT_EQ(shownCodes(), QStringList{"105"});
    EXPECT_TRUE(priceGrid()->isColumnHidden(0)) << "filtering keeps the columns";

    filter->clear();
    typeText(filter, QStringLiteral("ТАБЛ"));
    checkGroup(3, true);
    EXPECT_EQ(shownCodes(), QStringList{"103"}) << "the filter stays across refreshes";
}

TEST_F(PriceWindowTest, TypeAheadJumpsToThePrefixAndForgetsItAfterTwoSeconds)
{
    QTableView *grid = priceGrid();
    QLineEdit *box = child<QLineEdit>("FiltrTuneEdit");
    typeText(grid, QStringLiteral("Ас"));
    EXPECT_EQ(currentCode(), QStringLiteral("101"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Ас"));
    typeText(grid, QStringLiteral("К"));
    EXPECT_EQ(currentCode(), QStringLiteral("102"));
    typeText(grid, QStringLiteral("*"));  // code 42: ignored
    EXPECT_EQ(box->text(), QStringLiteral("АсК"));
    pressKey(grid, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("Ас"));

    advance(1999);
    typeText(grid, QStringLiteral("п"));
    EXPECT_EQ(box->text(), QStringLiteral("Асп"));
    typeText(grid, QStringLiteral("я"));
    EXPECT_EQ(currentCode(), QStringLiteral("101")) << "no match leaves the grid where it is";

    advance(2000);
    typeText(grid, QStringLiteral("б"));
    EXPECT_EQ(box->text(), QStringLiteral("б"));
    EXPECT_EQ(currentCode(), QStringLiteral("107"));
}

TEST_F(PriceWindowTest, DescriptionPanelFollowsTheCurrentRow)
{
    selectPriceRow("102");
    EXPECT_EQ(child<QPlainTextEdit>("GoodsDescriptionMemo")->toPlainText(),
              QStringLiteral("Код: 102\nПроизводитель: Озон ООО (Россия)\nШтрих-код:4601234567893\n"
                             "Мин. заказ: 10\nФасовка: 50"));
    EXPECT_EQ(child<QPlainTextEdit>("MoreDescriptionMemo")->toPlainText(),
              QStringLiteral("Дополнительная информация:\n \nТребует хранения в холодильнике"));
    EXPECT_EQ(child<QLabel>("StockLabel")->text(), QString());

    selectPriceRow("103");
    EXPECT_FALSE(child<QPlainTextEdit>("GoodsDescriptionMemo")->toPlainText().contains(QStringLiteral("Мин. заказ")));
    EXPECT_EQ(child<QLabel>("StockLabel")->text(), QStringLiteral("Акция! Детали узнавайте у Вашего менеджера"));
}

TEST_F(PriceWindowTest, RowColoursComeFromTheMarks)
{
    const QAbstractItemModel *m = priceGrid()->model();
    auto colourOf = [&](const char *code) {
        return m->index(int(shownCodes().indexOf(QString::fromLatin1(code))), 1).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(colourOf("101"), QColor(Qt::yellow));
    EXPECT_EQ(colourOf("102"), QColor(0, 191, 255));
    EXPECT_EQ(colourOf("103"), QColor(255, 168, 18));
    EXPECT_FALSE(colourOf("104").isValid());
}

TEST_F(PriceWindowTest, AChangedPriceTableLayoutAsksForAPriceUpdate)
{
    data->workspace().db().exec(QStringLiteral("ALTER TABLE price DROP COLUMN Cold"));
    QSignalSpy update(page(), &PricePage::priceUpdateRequested);
    page()->RefreshPriceGrid();
    EXPECT_EQ(update.count(), 1);
    EXPECT_EQ(ui.messages, QStringList{"Поменялась структура базы данных необходимо обновить прайс лист"});
}

// A generated list long enough to have a row 500.
class LongPriceWindowTest : public PriceWindowTest {
protected:
    LongPriceWindowTest() : PriceWindowTest(std::make_unique<PriceFixture>(price::generatePriceLines(800))) {}
};

TEST_F(LongPriceWindowTest, TheGridReturnsToTheLastOrderedRowAfterARefresh)
{
    QTableView *grid = priceGrid();
    grid->setCurrentIndex(grid->model()->index(500, 1));
    pressKey(grid, Qt::Key_Return);
    ASSERT_TRUE(orderForm()->isVisible());
    pressKey(orderGrid(), Qt::Key_Escape);
    EXPECT_FALSE(orderForm()->isVisible());

    grid->setCurrentIndex(grid->model()->index(3, 1));
    page()->RefreshPriceGrid();
    EXPECT_EQ(grid->currentIndex().row(), 500);
}
