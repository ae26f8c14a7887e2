// The price grid's filter row, sorting and find, on the model alone.
#include "PriceFixture.h"

#include "price/ColumnFilter.h"
#include "price/PriceBrowser.h"
#include "price/PriceFind.h"
#include "price/PriceGridLoad.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"

#include <QPersistentModelIndex>
#include <gtest/gtest.h>

using namespace price;

// Each case gives a typed text, whether it must parse to an active condition, and the figures it
// must accept or refuse. A reversed range such as 20-10 must act like 10-20. A leading dash, as in
// -20, sets only an upper bound, and a trailing one only a lower bound. Blanks and a decimal comma
// are allowed. Inactive cases list no figures, so only their flag is checked.
TEST(ColumnConditionTest, NumberConditionsTakeCommasBlanksAndRangesAndIgnoreNonsense)
{
    const struct {
        const char16_t *text;
        bool active;
        std::vector<double> accepted, refused;
    } cases[] = {
        {u"", false, {}, {}},
        {u"100", true, {100}, {99.99, 100.01}},
        {u"  100 ", true, {100}, {99}},
        {u"=12,5", true, {12.5}, {12}},
        {u"12.50", true, {12.5}, {12.51}},
        {u"1 000", true, {1000}, {100}},
        {u"<100", true, {99.99, 0}, {100}},
        {u"<=100", true, {100}, {100.01}},
        {u">50", true, {50.01}, {50}},
        {u">= 50", true, {50, 1e6}, {49.99}},
        {u"10-20", true, {10, 15, 20}, {9.99, 20.01}},
        {u"10,5 - 20,5", true, {10.5, 20.5}, {10.4, 20.6}},
        {u"20-10", true, {15}, {21}},
        {u"10-", true, {10, 1e6}, {9}},
        {u"-20", true, {0, 20}, {21}},
        // A half-typed or mistyped text is no condition: it hides nothing.
        {u"<", false, {}, {}},
        {u">=x", false, {}, {}},
        {u"abc", false, {}, {}},
        {u"-", false, {}, {}},
        {u"10-20-30", false, {}, {}},
        {u"1,2,3", false, {}, {}},
        {u"12р", false, {}, {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const ColumnCondition cond = parseColumnCondition(ColumnKind::Number, text);
        EXPECT_EQ(cond.active, c.active);
        for (double x : c.accepted)
            EXPECT_TRUE(cond.acceptsNumber(x)) << x;
        for (double x : c.refused)
            EXPECT_FALSE(cond.acceptsNumber(x)) << x;
    }
    // A cell without a figure is passed as NaN and must fail even an active bound.
    EXPECT_FALSE(parseColumnCondition(ColumnKind::Number, u"<100").acceptsNumber(std::nan(""))) << "no figure";
}

namespace {

// Every row lands in group 1; only the price replaces the GoodsRow default of "10,00".
GoodsRow goods(const char *code, const char *name, bool jv, const char *price)
{
    GoodsRow g{code, name, 1, jv};
    g.price = price;
    return g;
}

// As text, "100,00" sorts before "25,00" and "9,50", and "15.11.2025" sorts after "01.03.2027"; as
// figures and dates the order is the reverse. Row 204 has no expiry and a balance of 0, and two
// producers differ only in case.
std::vector<price::PriceLine> gridLines()
{
    // Prices and dates whose text order differs from their order as figures and dates.
    const struct {
        GoodsRow goods;
        const char *producer, *balance, *expiry;
    } rows[] = {
        {goods("201", "Аспирин табл. №10", false, "9,50"), "Байер", "5", "01.02.2026"},
        {goods("202", "Аскорбинка драже", true, "100,00"), "Озон ООО", "120", "15.11.2025"},
        {goods("203", "Бинт стерильный", false, "25,00"), "озон ооо", "30", "01.03.2027"},
        {goods("204", "Валидол табл.", true, "1200,00"), "Татхимфарм", "0", ""},
        {goods("205", "Аскорбиновая кислота", false, "25,00"), "Марбиофарм", "7", "01.01.2026"},
    };
    std::vector<price::PriceLine> lines;
    for (const auto &r : rows) {
        price::PriceLine l = priceLine(r.goods);
        l.producer = QString::fromUtf8(r.producer);
        l.balance = QString::fromUtf8(r.balance);
        l.expirationDate = QString::fromUtf8(r.expiry);
        lines.push_back(l);
    }
    return lines;
}

// The fixture, model and browser are built in declaration order. The browser takes the fixture's
// database and the model, so that order must stay.
class PriceGridModelTest : public ::testing::Test {
protected:
    // Loads the price table into the model before each test; any messages go to the recording
    // interaction.
    void SetUp() override
    {
        RecordingInteraction ui;
        browser.RefreshPriceGrid(ui);
    }
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes << model.text(r, Code).toString();
        return codes;
    }
    // Parses the text with the field's own kind. An empty text therefore yields an inactive
    // condition, which drops that column's filter.
    void filter(Field f, const char16_t *text)
    {
        model.setColumnFilter(f, parseColumnCondition(columnKind(f), QString::fromUtf16(text)));
    }
    void sortBy(Field f, Qt::SortOrder order) { model.sort(model.columnOf(f), order); }

    PriceFixture fixture{gridLines()};
    PriceTableModel model;
    PriceBrowser browser{fixture.workspace().db(), model};
};

}  // namespace

// Traced: the producer ОЗОН keeps 202 and 203, and a price of at most 25 then leaves only 203.
// Dropping the producer brings back 201 (9,50) and 205 (25), and the name filter аск leaves 205.
// Balance 5-30 keeps 201 (5), 203 (30) and 205 (7), but not 202 (120) or 204 (0).
TEST_F(PriceGridModelTest, FilterRowConditionsCombineWithEachOtherAndTheNameFilter)
{
    filter(Producer, u"ОЗОН");
    EXPECT_EQ(shownCodes(), (QStringList{"202", "203"})) << "substring in any case, Cyrillic";
    filter(Price, u"<=25,00");
    EXPECT_EQ(shownCodes(), QStringList{"203"});
    filter(Producer, u"");
    EXPECT_EQ(shownCodes(), (QStringList{"201", "203", "205"}));
    model.setNameFilter(QStringLiteral("аск"));
    EXPECT_EQ(shownCodes(), QStringList{"205"});
    filter(Price, u"abc");
    EXPECT_EQ(shownCodes(), (QStringList{"202", "205"})) << "a text that means nothing hides nothing";
    model.setColumnFilter(Jv, tickCondition(true));
    EXPECT_EQ(shownCodes(), QStringList{"202"});
    model.setColumnFilter(Jv, tickCondition(false));
    EXPECT_EQ(shownCodes(), QStringList{"205"});
    model.setNameFilter({});
    model.setColumnFilter(Jv, tickCondition(std::nullopt));
    filter(Balance, u"5-30");
    EXPECT_EQ(shownCodes(), (QStringList{"201", "203", "205"}));
    filter(Name, u"ТАБЛ");
    EXPECT_EQ(shownCodes(), QStringList{"201"});

    // A reload keeps the conditions.
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    EXPECT_EQ(shownCodes(), QStringList{"201"});
}

// Ascending price goes 9,50, 25, 25, 100, 1200. The two rows priced 25 stay in the order 203 then
// 205 in both directions. Row 204, with no date, is last in both expiry orders. Descending by Jv
// puts the vital rows 202 and 204 first.
TEST_F(PriceGridModelTest, SortsFiguresAndDatesAsSuchAndKeepsTheCursorOnItsGoods)
{
    const struct {
        Field field;
        Qt::SortOrder order;
        QStringList codes;
    } cases[] = {
        {Price, Qt::AscendingOrder, {"201", "203", "205", "202", "204"}},
        {Price, Qt::DescendingOrder, {"204", "202", "203", "205", "201"}},          // equal prices keep their order
        {ExpirationDate, Qt::AscendingOrder, {"202", "205", "201", "203", "204"}},  // no date last
        {ExpirationDate, Qt::DescendingOrder, {"203", "201", "205", "202", "204"}},
        {Name, Qt::AscendingOrder, {"202", "205", "201", "203", "204"}},
        {Jv, Qt::DescendingOrder, {"202", "204", "201", "203", "205"}},
    };
    // Row 2 holds 203 in list order. The persistent index must follow that row through every sort,
    // so the model has to move persistent indexes whenever it reorders rows.
    const QPersistentModelIndex current = model.index(2, 1);  // 203, as the view's current index
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.order);
        sortBy(c.field, c.order);
        EXPECT_EQ(shownCodes(), c.codes);
        EXPECT_EQ(model.text(current.row(), Code), u"203");
    }

    // Filters and the type-ahead work on the sorted rows.
    sortBy(Price, Qt::DescendingOrder);
    // In descending price, 202 at 100 comes before 205 at 25, so the type-ahead finds 202. After
    // the ascending sort it finds 205 instead.
    EXPECT_EQ(model.text(model.locate(u"аск"), Code), u"202");
    filter(Price, u"<1000");
    model.setNameFilter(QStringLiteral("аск"));
    EXPECT_EQ(shownCodes(), (QStringList{"202", "205"}));
    sortBy(Price, Qt::AscendingOrder);
    EXPECT_EQ(shownCodes(), (QStringList{"205", "202"}));
    EXPECT_EQ(model.text(model.locate(u"аск"), Code), u"205");
    // FieldCount names no column, so the rows fall back to the order of the price list.
    sortBy(FieldCount, Qt::AscendingOrder);  // no column: the list's own order
    EXPECT_EQ(shownCodes(), (QStringList{"202", "205"}));
}

// A reload read elsewhere (a worker) while the pharmacist went on filtering
// and sorting shows as the grid is at the moment it arrives.
TEST_F(PriceGridModelTest, ALoadReadElsewhereShowsInTheGridsViewOfTheMomentItArrives)
{
    filter(Price, u"<1000");
    sortBy(Price, Qt::DescendingOrder);
    // The load is prepared under a price below 1000 and a descending sort, so its own model holds
    // 4 rows, without 204. The grid's name filter and sort then change before show. The shown rows
    // must follow the grid's new state: аск in ascending price gives 205, then 202.
    PriceGridLoad load = browser.prepareLoad();
    load.load(fixture.workspace().db());
    EXPECT_EQ(load.model->rowCount(), 4);

    model.setNameFilter(QStringLiteral("аск"));
    sortBy(Price, Qt::AscendingOrder);
    RecordingInteraction ui;
    EXPECT_EQ(browser.show(load, ui), PriceBrowser::Result::Loaded);
    EXPECT_EQ(shownCodes(), (QStringList{"205", "202"}));
    EXPECT_EQ(model.text(model.locate(u"аскорбинка"), Code), u"202");
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The rows here are in list order: 201, 202, 203, 204, 205. From row 2 forward, озон wraps round
// to row 1. From row 1 backward it wraps past row 0 to rows 4 and 3 and stops at row 2. A start of
// -1 searches from the first row, or backward from the last, so табл backward finds Валидол at row
// 3.
TEST_F(PriceGridModelTest, FindGoesEitherWayRoundTheEndOverTheChosenColumns)
{
    const QList<Field> all{Name, Producer, Price};
    const struct {
        const char16_t *text;
        QList<Field> fields;
        int from;
        bool forward;
        int found;
    } cases[] = {
        {u"ОЗОН", all, 0, true, 1},     {u"озон", all, 1, true, 2},     {u"озон", all, 2, true, 1},
        {u"озон", all, 1, false, 2},    {u"табл", {Name}, -1, true, 0}, {u"табл", {Name}, -1, false, 3},
        {u"озон", {Name}, 0, true, -1}, {u"1200", {Price}, 0, true, 3}, {u"нет такого", all, 0, true, -1},
        {u"аспирин", all, 0, true, 0},  // only the current row: found again
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " from " + std::to_string(c.from));
        EXPECT_EQ(findRow(model, QString::fromUtf16(c.text), c.fields, c.from, c.forward), c.found);
    }
}
