/*
 * Tests for the price grid: the group list and the WHERE clause built from it, PriceBrowser
 * refreshes into a PriceTableModel, column widths, and how an older database layout is handled.
 * RefreshPriceGrid reads the group flags set earlier and the pharmacy margin from config. It
 * reports Loaded, Empty or StructureChanged, and messages go to the RecordingInteraction, so the
 * tests can check both the rows shown and what the user was told.
 */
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

// Lists the code of each row in the order the model shows it, after any name filter.
QStringList shownCodes(const PriceTableModel &model)
{
    QStringList codes;
    for (int r = 0; r < model.rowCount(); ++r)
        codes << model.text(r, Code).toString();
    return codes;
}

// Builds one flag per entry of goodsGroups() with the given positions set; the order of the given
// positions does not matter.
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
    // The conditions follow the group list's order, not the order of the indexes: 0 gives gr=1, 3
    // gives gr=4 and 12 gives jv=1, joined with "or".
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
        // Every flag is set on each pass, so no check is left over from the previous case.
        for (int i = 0; i < wanted.size(); ++i)
            browser.setGroupChecked(i, wanted[i]);
        const auto result = browser.RefreshPriceGrid(ui);
        EXPECT_EQ(shownCodes(model), c.codes) << browser.groupClause().toStdString();
        // A filter that matches no rows reports Empty rather than Loaded.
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
    // With the margin left as it is, there is no pharmacy price column: 16 columns and no index
    // for it.
    EXPECT_EQ(model.columnOf(PharmacyPrice), -1);
    EXPECT_EQ(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Мин\\заказ"));
    EXPECT_DOUBLE_EQ(columnFractions(false)[1], 0.43);

    // Setting a margin of 0 adds the retail price column at position 5, which gives 17 columns.
    f.setPharmacyMargin(0);
    browser.RefreshPriceGrid(ui);
    ASSERT_EQ(model.columnCount(), 17);
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Аптечная_цена"));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(columnFractions(true)[1], 0.36);
    const QList<double> hidden = columnFractions(true);
    // These columns get no share of the width when the retail price is shown.
    for (int c : {0, 6, 8, 9, 12, 13, 14, 15, 16})
        EXPECT_EQ(hidden[c], 0.0) << c;
}

TEST(PriceBrowser, NarrowColumnsGetWhatTheyNeedAtTheNamesExpense)
{
    // Without the retail price, on a 1000 px grid the shares are: name 430,
    // producer 250, expiry 70, price 60, stock 40, vital 40, minimum 60.
    const QList<int> shares{0, 430, 250, 70, 60, 0, 40, 0, 0, 40, 60, 0, 0, 0, 0, 0};
    const struct {
        const char *what;
        int gridWidth;
        QList<int> needed;
        QList<int> widths;
    } cases[] = {
        {"everything fits its share", 1000, QList<int>(16, 30), shares},
        {"expiry and stock need more",
         1000,
         {0, 80, 0, 95, 0, 0, 62, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 383, 250, 95, 60, 0, 62, 0, 0, 40, 60, 0, 0, 0, 0, 0}},
        {"the name keeps its own caption",
         300,
         {0, 90, 60, 80, 60, 0, 60, 0, 0, 30, 60, 0, 0, 0, 0, 0},
         {0, 90, 75, 80, 60, 0, 60, 0, 0, 30, 60, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnWidths(c.gridWidth, false, c.needed), c.widths) << c.what;
    EXPECT_EQ(columnWidths(1000, false, {}), shares) << "nothing measured yet";

    // With the retail price its column follows the price; the name's share is 360.
    const QList<int> withPharmacy = columnWidths(1000, true, {0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(withPharmacy.size(), 17);
    EXPECT_EQ(withPharmacy[3], 75);
    // Expiry needing 75 takes 25 from the name's share of 360, and the retail price column next to
    // the price gets 90.
    EXPECT_EQ(withPharmacy[1], 360 - 25);
    EXPECT_EQ(withPharmacy[5], 90);
}

TEST(PriceBrowser, OlderConfigurationGetsTheMarginColumnSetToMinusOne)
{
    PriceFixture f;
    Database &db = f.workspace().db();
    // Dropping Pharmacy_margin gives an older config. The refresh adds the column back with -1,
    // which means no retail price column.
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

    // Both a price table with a column gone and no price table at all are reported as a changed
    // structure.
    db.exec(QStringLiteral("ALTER TABLE price DROP COLUMN Cold"));
    EXPECT_EQ(browser.RefreshPriceGrid(ui), PriceBrowser::Result::StructureChanged);
    db.exec(QStringLiteral("DROP TABLE price"));
    EXPECT_EQ(browser.RefreshPriceGrid(ui), PriceBrowser::Result::StructureChanged);
    EXPECT_EQ(ui.messages,
              QStringList(2, QStringLiteral("Поменялась структура базы данных необходимо обновить прайс лист")));
    // A refused refresh keeps the 7 rows from the first load.
    EXPECT_EQ(model.rowCount(), 7) << "the grid keeps what it showed";
}

TEST(PriceBrowser, NameFilterCombinesWithGroupsAndSurvivesRefreshes)
{
    PriceFixture f;
    PriceTableModel model;
    PriceBrowser browser(f.workspace().db(), model);
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    // The name filter is set on the model, so it stays in place across refreshes and is applied on
    // top of the group clause.
    model.setNameFilter(QStringLiteral("аС"));
    EXPECT_EQ(shownCodes(model), (QStringList{"101", "102", "104"}));

    browser.setGroupChecked(12, true);
    browser.RefreshPriceGrid(ui);
    // With the vital group checked, 102 is the only row that also matches the name filter.
    EXPECT_EQ(shownCodes(model), QStringList{"102"});
    browser.setGroupChecked(12, false);
    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(shownCodes(model), (QStringList{"101", "102", "104"}));
}
