/*
 * Tests for the current order, which is kept in the ordernow table. Adding goods puts in one line
 * per code. Setting, clearing and removing act on every line that shares a code. Loading joins the
 * lines to the price list, can take a group filter, and yields the columns and totals that
 * OrderLinesModel turns into a footer and row colours.
 */
#include "PriceFixture.h"

#include "db/Database.h"
#include "orders/CurrentOrder.h"
#include "orders/OrderLinesModel.h"
#include "price/GoodsGroups.h"
#include "startup/Workspace.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace orders;

namespace {

// Collects the code of each loaded line in load order, so a test can check both the join and the
// sort in one comparison.
QStringList codes(const OrderLines &lines)
{
    QStringList out;
    for (const OrderLine &l : lines.lines)
        out << l.code;
    return out;
}

// Builds one flag per goods group, 13 in all to match the group list, with only the given position
// set, in the form BuildGroupFilter takes.
QList<bool> onlyGroup(int item)
{
    QList<bool> c(13, false);
    c[item] = true;
    return c;
}

}  // namespace

TEST(CurrentOrder, AddingTheSameGoodsTwiceKeepsOneLine)
{
    PriceFixture f;
    CurrentOrder order(f.workspace().db());
    EXPECT_TRUE(order.addGoods(QStringLiteral("103")));
    // The second add of the same code reports false and leaves the table at one row.
    EXPECT_FALSE(order.addGoods(QStringLiteral("103")));
    EXPECT_EQ(f.workspace().db().scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt(), 1);
    const OrderLines lines = order.load({});
    ASSERT_EQ(lines.lines.size(), 1u);
    // A freshly added line has no quantity until one is set.
    EXPECT_FALSE(lines.lines[0].quantity.has_value());
}

TEST(CurrentOrder, ViewJoinsPriceFiltersByGroupsAndSortsByNameThenCode)
{
    PriceFixture f;
    Database &db = f.workspace().db();
    CurrentOrder order(db);
    for (const char *code : {"105", "101", "103", "999"})
        order.addGoods(QString::fromLatin1(code));
    // Moved back from history: a second line of the same code.
    db.exec(QStringLiteral("INSERT INTO ordernow (code) VALUES ('101')"));
    // setQuantity updates both rows of 101, so each holds 3 at 10,50, which is 31.5.
    order.setQuantity(QStringLiteral("101"), 3, QStringLiteral("10,50"));
    order.setQuantity(QStringLiteral("103"), 2, QStringLiteral("10,00"));

    const OrderLines all = order.load({});
    // The two rows of 101 stay apart in the result, and 999 drops out because the join only keeps
    // codes found in the price list.
    EXPECT_EQ(codes(all), (QStringList{"105", "101", "101", "103"})) << "999 is not in the price list";
    EXPECT_EQ(all.columnNames, (QStringList{"Код", "Наименование", "Производитель", "Годен", "Остаток", "Цена", "Колво",
                                            "Сумма", "Мин\\заказ", "Фасовка", "Холод", "ЦенаБС"}));
    // 3 + 3 for the two lines of 101 plus 2 for 103 gives 8.
    EXPECT_EQ(all.totalQuantity(), 8);
    EXPECT_DOUBLE_EQ(all.totalSum(), 2 * 31.5 + 20);

    const OrderLines bad = order.load(BuildGroupFilter(onlyGroup(3)));  // "БАД"
    EXPECT_EQ(codes(bad), QStringList{"103"});
    OrderLinesModel model;
    model.setLines(bad);
    EXPECT_EQ(model.footer(Name), QStringLiteral("Итого:"));
    EXPECT_EQ(model.footer(Quantity), QStringLiteral("2"));
    EXPECT_EQ(model.footer(Sum), QStringLiteral("20"));
    // Only the name, quantity and sum columns have footer text; the price column stays empty.
    EXPECT_EQ(model.footer(Price), QString());
}

TEST(CurrentOrder, ClearingAndRemovingActOnEveryLineOfTheCode)
{
    PriceFixture f;
    Database &db = f.workspace().db();
    CurrentOrder order(db);
    order.addGoods(QStringLiteral("101"));
    db.exec(QStringLiteral("INSERT INTO ordernow (code) VALUES ('101')"));
    order.addGoods(QStringLiteral("102"));
    order.setQuantity(QStringLiteral("101"), 4, QStringLiteral("10,00"));
    // Quantity 4 lands on both rows of 101, so they sum to 8.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sum(quantity) FROM ordernow WHERE code='101'")).toInt(), 8);
    order.clearQuantity(QStringLiteral("101"));
    // Both rows of 101 lose their sum, and 102 never had one, which makes three.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ordernow WHERE summ IS NULL")).toInt(), 3);
    order.removeLines(QStringLiteral("101"));
    EXPECT_EQ(codes(order.load({})), QStringList{"102"});
    order.clearAll();
    EXPECT_TRUE(order.load({}).lines.empty());
}

TEST(OrderLinesModel, LinesUnderTheirMinimumAreRedOverColdBlue)
{
    struct Case {
        const char *limit;
        std::optional<qint64> quantity;
        const char *cold;
        QColor colour;
    };
    // The blue is the cold colour that the order window test expects too.
    const QColor red(Qt::red), blue(0, 191, 255);
    // Red wins over blue when a cold line is under its minimum. An equal quantity, no quantity, a
    // zero minimum with zero ordered, and a minimum that is not a number all give no colour.
    const Case cases[] = {
        {"10", 5, " ", red},       {"10", 10, " ", QColor()}, {"10", std::nullopt, " ", QColor()},
        {"10", 5, "Холод", red},   {"10", 12, "Холод", blue}, {"0", 0, " ", QColor()},
        {"abc", 1, " ", QColor()},
    };
    for (const Case &c : cases) {
        OrderLine l;
        l.limit = QString::fromUtf8(c.limit);
        l.quantity = c.quantity;
        l.cold = QString::fromUtf8(c.cold);
        OrderLines lines;
        lines.lines.push_back(l);
        OrderLinesModel model;
        model.setLines(lines);
        // The name column and the quantity column must carry the same background.
        for (int column : {1, 6}) {
            EXPECT_EQ(model.data(model.index(0, column), Qt::BackgroundRole).value<QColor>(), c.colour)
                << c.limit << " " << c.quantity.value_or(-1) << " " << c.cold;
        }
    }
}
