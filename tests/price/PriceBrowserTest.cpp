#include "PriceFixture.h"

#include "db/Database.h"
#include "price/GoodsGroups.h"
#include "price/PriceBrowser.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"

#include <gtest/gtest.h>

using namespace price;

namespace {

QStringList shownCodes(const PriceTableModel &model)
{
    QStringList codes;
    for (int r = 0; r < model.rowCount(); ++r)
        codes << model.text(r, Code).toString();
    return codes;
}

QList<bool> checks(std::initializer_list<int> items)
{
    QList<bool> c(qsizetype(goodsGroups().size()), false);
    for (int i : items)
        c[i] = true;
    return c;
}

}  // namespace

TEST(GoodsGroups, ClauseJoinsCheckedConditionsInListOrder)
{
    ASSERT_EQ(goodsGroups().size(), 13u);
    EXPECT_EQ(BuildGroupFilter(checks({})), QString());
    EXPECT_EQ(BuildGroupFilter(checks({12, 3, 0})), QStringLiteral("WHERE gr=1 or gr=4 or jv=1"));
    EXPECT_EQ(BuildGroupFilter(checks({12})), QStringLiteral("WHERE jv=1"));
    EXPECT_EQ(QString::fromUtf8(goodsGroups()[12].caption), QStringLiteral("ЖНВЛ"));
}

struct GroupCase {
    std::initializer_list<int> checked;
    QStringList codes;
};

TEST(PriceBrowser, GroupFilterSelectsRowsOfAnyCheckedGroupOrVital)
{
    PriceFixture f;
    PriceTableModel model;
    PriceBrowser browser(f.workspace().db(), model);
    RecordingInteraction ui;
    const QStringList all{"101", "102", "103", "104", "105", "106", "107"};
    const GroupCase cases[] = {
        {{}, all},
        {{12}, {"102", "106"}},
        {{3}, {"103"}},
        {{3, 12}, {"102", "103", "106"}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, all},
        {{10}, {}},
    };
    for (const GroupCase &c : cases) {
        const QList<bool> wanted = checks(c.checked);
        for (int i = 0; i < wanted.size(); ++i)
            browser.setGroupChecked(i, wanted[i]);
        const auto result = browser.RefreshPriceGrid(ui);
        EXPECT_EQ(shownCodes(model), c.codes) << browser.groupClause().toStdString();
        EXPECT_EQ(result, c.codes.isEmpty() ? PriceBrowser::Result::Empty : PriceBrowser::Result::Loaded);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(PriceBrowser, PharmacyMarginDecidesTheRetailPriceColumnAndWidths)
{
    PriceFixture f;
    PriceTableModel model;
    PriceBrowser browser(f.workspace().db(), model);
    RecordingInteraction ui;

    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(model.columnCount(), 16);
    EXPECT_EQ(model.columnOf(PharmacyPrice), -1);
    EXPECT_EQ(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Мин\\заказ"));
    EXPECT_DOUBLE_EQ(columnFractions(false)[1], 0.43);

    f.setPharmacyMargin(0);
    browser.RefreshPriceGrid(ui);
    ASSERT_EQ(model.columnCount(), 17);
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Аптечная_цена"));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(columnFractions(true)[1], 0.36);
    const QList<double> hidden = columnFractions(true);
    for (int c : {0, 6, 8, 9, 12, 13, 14, 15, 16})
        EXPECT_EQ(hidden[c], 0.0) << c;
}

TEST(PriceBrowser, OlderConfigurationGetsTheMarginColumnSetToMinusOne)
{
    PriceFixture f;
    Database &db = f.workspace().db();
    db.exec(QStringLiteral("ALTER TABLE config DROP COLUMN Pharmacy_margin"));
    PriceTableModel model;
    PriceBrowser browser(db, model);
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Pharmacy_margin FROM config")).toDouble(), -1.0);
    EXPECT_EQ(model.columnCount(), 16);
}

TEST(PriceBrowser, PriceTableOfAnOlderLayoutAsksForAPriceUpdate)
{
    PriceFixture f;
    Database &db = f.workspace().db();
    PriceTableModel model;
    PriceBrowser browser(db, model);
    RecordingInteraction ui;
    ASSERT_EQ(browser.RefreshPriceGrid(ui), PriceBrowser::Result::Loaded);

    db.exec(QStringLiteral("ALTER TABLE price DROP COLUMN Cold"));
    EXPECT_EQ(browser.RefreshPriceGrid(ui), PriceBrowser::Result::StructureChanged);
    db.exec(QStringLiteral("DROP TABLE price"));
    EXPECT_EQ(browser.RefreshPriceGrid(ui), PriceBrowser::Result::StructureChanged);
    EXPECT_EQ(ui.messages, QStringList(2, QStringLiteral("Поменялась структура базы данных необходимо обновить прайс лист")));
    EXPECT_EQ(model.rowCount(), 7) << "the grid keeps what it showed";
}

TEST(PriceBrowser, NameFilterCombinesWithGroupsAndSurvivesRefreshes)
{
    PriceFixture f;
    PriceTableModel model;
    PriceBrowser browser(f.workspace().db(), model);
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    model.setNameFilter(QStringLiteral("аС"));
    EXPECT_EQ(shownCodes(model), (QStringList{"101", "102", "104"}));

    browser.setGroupChecked(12, true);
    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(shownCodes(model), QStringList{"102"});
    browser.setGroupChecked(12, false);
    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(shownCodes(model), (QStringList{"101", "102", "104"}));
}
