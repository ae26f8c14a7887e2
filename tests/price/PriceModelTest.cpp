/*
 * Checks the price table model and its helpers on the seven standard goods: name filtering with
 * literal characters and keyboard-layout correction, type-ahead location, row and cell colours and
 * fonts, description panel lines and short-expiry marking. Each fixture test opens a fresh data
 * directory, and SetUp refreshes the grid so that the model holds the price table before any
 * check. Tests that change the configuration or the table refresh again before reading the model.
 */
#include "PriceFixture.h"

#include "price/GoodsDescription.h"
#include "price/PriceBrowser.h"
#include "price/KeyboardLayout.h"
#include "price/PriceTableModel.h"
#include "price/RowColors.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

using namespace price;

namespace {

// The fixture, model and browser are built in this order because the browser needs the fixture's
// database and the model.
class PriceModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingInteraction ui;
        browser.RefreshPriceGrid(ui);
    }
    // Returns the row of a code among the model's current rows, or -1 when that code is filtered
    // out.
    int rowOf(const char *code) const
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.text(r, Code) == QString::fromUtf8(code))
                return r;
        }
        return -1;
    }
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes << model.text(r, Code).toString();
        return codes;
    }

    PriceFixture fixture;
    PriceTableModel model;
    PriceBrowser browser{fixture.workspace().db(), model};
};

}  // namespace

// The apostrophe, percent sign and underscore must match only themselves. So % keeps only 107,
// whose name contains it, and _ finds nothing, since no name holds one.
TEST_F(PriceModelTest, NameFilterIgnoresCaseAndTakesEveryCharacterLiterally)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"", {"101", "102", "103", "104", "105", "106", "107"}},
        {"аскорбиновая", {"102"}},
        {"ТАБЛ", {"101", "103"}},
        {"l'oreal", {"105"}},
        {"'", {"105"}},
        {"100%", {"107"}},
        {"%", {"107"}},
        {"_", {}},
        {"нет такого", {}},
    };
    for (const auto &[text, codes] : cases) {
        model.setNameFilter(QString::fromUtf8(text));
        EXPECT_EQ(shownCodes(), codes) << text;
    }
}

TEST_F(PriceModelTest, LocateFindsTheFirstShownNameBeginningWithTheText)
{
    // Аспирин comes before АСКОРБИНОВАЯ in list order, so ас locates 101. Row 107's lower-case
    // бинт is found by б.
    EXPECT_EQ(model.locate(u"ас"), rowOf("101"));
    EXPECT_EQ(model.locate(u"АСК"), rowOf("102"));
    EXPECT_EQ(model.locate(u"б"), rowOf("107"));
    EXPECT_EQ(model.locate(u"паста"), -1) << "a prefix, not a substring";
    // Under the filter кислота only 102 is shown, at row 0. So в finds nothing even though Витрум
    // is in the list.
    model.setNameFilter(QStringLiteral("кислота"));
    EXPECT_EQ(model.locate(u"ас"), 0);
    EXPECT_EQ(model.locate(u"в"), -1);
}

// Expected: dopinfo alone gives yellow, cold alone gives light blue, and a stock text gives
// orange, which wins when all three are set, as in 103. A single blank means the mark is unset,
// while an empty text counts as set (107). The same colour is expected in columns 1, 4 and 10.
TEST_F(PriceModelTest, RowBackgroundFollowsMarksWithTheLaterMarkWinning)
{
    const std::pair<const char *, QColor> cases[] = {
        {"101", QColor(Qt::yellow)},    // ДопИнфо
        {"102", QColor(0, 191, 255)},   // Холод
        {"103", QColor(255, 168, 18)},  // all three: orange
        {"104", QColor()},              // no marks: white stays
        {"105", QColor(255, 168, 18)},  // Акция
        {"107", QColor(Qt::yellow)},    // an empty text counts as set
    };
    for (const auto &[code, colour] : cases) {
        const int row = rowOf(code);
        for (int column : {1, 4, 10}) {
            const QVariant v = model.data(model.index(row, column), Qt::BackgroundRole);
            EXPECT_EQ(v.value<QColor>(), colour) << code << " column " << column;
        }
    }
}

TEST_F(PriceModelTest, PriceColumnsAreBoldAndTheRetailPriceBlue)
{
    // The retail price column appears only once a margin is set and the grid is refreshed.
    fixture.setPharmacyMargin(25);
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    const QModelIndex price = model.index(0, model.columnOf(Price));
    const QModelIndex retail = model.index(0, model.columnOf(PharmacyPrice));
    const QModelIndex name = model.index(0, model.columnOf(Name));
    EXPECT_TRUE(price.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(price.data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(retail.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(retail.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(name.data(Qt::FontRole).isValid());
}

TEST_F(PriceModelTest, DescriptionPanelLines)
{
    // The four lines for 101 hold no minimum order, and its blank stock gives an empty stock text.
    // Row 102, with limit 10, shows Мин. заказ: 10 as its fourth line instead.
    const GoodsDescription plain = describeGoods(model, rowOf("101"));
    EXPECT_EQ(plain.goods,
              (QStringList{"Код: 101", "Производитель: Озон ООО (Россия)", "Штрих-код:4601234567893", "Фасовка: 50"}));
    EXPECT_EQ(plain.more, (QStringList{"Дополнительная информация:", "Новинка"}));
    EXPECT_EQ(plain.stock, QString());

    const GoodsDescription cold = describeGoods(model, rowOf("102"));
    EXPECT_EQ(cold.goods[3], QStringLiteral("Мин. заказ: 10"));
    // A blank dopinfo is listed as it stands, before the cold-storage line.
    EXPECT_EQ(cold.more, (QStringList{"Дополнительная информация:", " ", "Требует хранения в холодильнике"}));

    // The stock text of 105 turns into the promotion notice.
    EXPECT_EQ(describeGoods(model, rowOf("105")).stock, QStringLiteral("Акция! Детали узнавайте у Вашего менеджера"));
}

TEST(KeyboardLayout, TheSameKeysInTheOtherLayout)
{
    // Letter case carries over to the other layout. Text that mixes both alphabets, or has no
    // letters at all, gives an empty result.
    const std::pair<const char *, const char *> cases[] = {
        {"fcgbhby", "аспирин"},
        {"Fcgbhby", "Аспирин"},
        {"FCGBHBY", "АСПИРИН"},
        {"Фмуту", "Avene"},
        {"dbnfvby c", "витамин с"},
        {"ltncrbq 5%", "детский 5%"},
        {"<byn", "Бинт"},
        {"Дэщкуфд", "L'oreal"},
        {"aspirin аспирин", ""},  // letters of both: typed as meant
        {"100 500", ""},          // no letters at all
        {"", ""},
    };
    for (const auto &[typed, other] : cases)
        EXPECT_EQ(price::OtherKeyboardLayout(QString::fromUtf8(typed)), QString::fromUtf8(other)) << typed;
}

TEST_F(PriceModelTest, NameFilterForgivesTheKeyboardLayoutOnlyWhenTheTextFindsNothing)
{
    struct Case {
        const char *typed;
        QStringList codes;
        const char *note;
    };
    // The note is the converted text, and it appears only when the typed text matched nothing and
    // the conversion did. As typed, ас matches 101, 102 and 104 (Зубная паста holds ас inside), so
    // that case has no note.
    const Case cases[] = {
        {"fcgbhby", {"101"}, "аспирин"},  // Latin typed for Cyrillic goods
        {"Fcgb", {"101"}, "Аспи"},        // case kept
        {"FcGbHbY", {"101"}, "АсПиРиН"},  // mixed case
        {"Дэщкуфд", {"105"}, "L'oreal"},  // Cyrillic typed for Latin goods
        {"удыуму", {"105"}, "elseve"},
        {"ас", {"101", "102", "104"}, ""},  // found as typed: no second try
        {"l'o", {"105"}, ""},               // Latin found as typed
        {"zzzz", {}, ""},                   // nothing either way
        {"", {"101", "102", "103", "104", "105", "106", "107"}, ""},
    };
    for (const Case &c : cases) {
        model.setNameFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownCodes(), c.codes) << c.typed;
        EXPECT_EQ(model.layoutCorrection(), QString::fromUtf8(c.note)) << c.typed;
    }
    // The type-ahead tries the other layout the same way.
    EXPECT_EQ(model.locate(u"fcrjh"), rowOf("102"));
    EXPECT_EQ(model.locate(u"ас"), rowOf("101"));
    EXPECT_EQ(model.locate(u"qqq"), -1);
}

// After each step, the incrementally filtered model is compared with a fresh model and browser
// loaded from the same database and given the step's text in one go. Narrowing from the previous
// text and widening after a deletion must both end as a fresh filter would.
TEST_F(PriceModelTest, EachKeystrokeNarrowsLikeAFreshFilter)
{
    // Typing on, deleting back, retyping: every state shows what a fresh filter would.
    const char *steps[] = {"а",    "ас", "аск", "аскорбиновая", "аск", "т",  "та", "таб",
                           "табл", "",   "и",   "ин",           "инс", "fcg"};
    for (const char *step : steps) {
        model.setNameFilter(QString::fromUtf8(step));
        const QStringList incremental = shownCodes();
        PriceTableModel fresh;
        PriceBrowser freshBrowser(fixture.workspace().db(), fresh);
        RecordingInteraction ui;
        freshBrowser.RefreshPriceGrid(ui);
        fresh.setNameFilter(QString::fromUtf8(step));
        QStringList expected;
        for (int r = 0; r < fresh.rowCount(); ++r)
            expected << fresh.text(r, Code).toString();
        EXPECT_EQ(incremental, expected) << step;
    }
}

TEST_F(PriceModelTest, ShortExpiryIsMarkedAndTheShelfLifeFilterHidesIt)
{
    // Row 102 gets the expiry named below and 103 gets none. The refresh that follows picks up
    // both changes.
    fixture.workspace().db().exec(QStringLiteral("UPDATE price SET ExpirationDate='14.05.2027' WHERE code='102'"));
    fixture.workspace().db().exec(QStringLiteral("UPDATE price SET ExpirationDate='' WHERE code='103'"));
    RecordingInteraction ui;
    browser.RefreshPriceGrid(ui);
    model.setNameFilter(QStringLiteral("а"));
    const QStringList named = shownCodes();
    ASSERT_TRUE(named.contains("102"));
    // The reference date and month count are passed in, so the result does not depend on today's
    // date. Row 101's 01.06.2027 lies beyond six months.
    model.setShortExpiry(QDate(2026, 11, 15), 6);  // 14.05.2027 is a day short of six months

    const int row = rowOf("102");
    const QModelIndex expiry = model.index(row, model.columnOf(ExpirationDate));
    EXPECT_TRUE(model.isShortExpiry(row));
    EXPECT_EQ(model.data(expiry, Qt::BackgroundRole).value<QColor>(), shortExpiryBackground());
    EXPECT_EQ(model.data(expiry, Qt::ToolTipRole).toString(), QStringLiteral("Годен до 14.05.2027, осталось 5 мес."));
    EXPECT_FALSE(model.isShortExpiry(rowOf("101")));  // 01.06.2027

    // Only 102 disappears: the name filter а still applies, and 103, which has no date, is kept.
    model.setLongShelfLifeOnly(true);
    QStringList expected = named;
    expected.removeAll("102");
    EXPECT_EQ(shownCodes(), expected);  // the name filter still holds; no date (103) is not hidden
    model.setNameFilter(QString());
    EXPECT_FALSE(shownCodes().contains("102"));
    model.setLongShelfLifeOnly(false);
    EXPECT_TRUE(shownCodes().contains("102"));
}
