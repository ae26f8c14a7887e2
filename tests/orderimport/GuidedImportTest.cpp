/*
 * Tests how order-file lines of the form code;name;bar code;quantity end up after GuidedImport
 * loads them against the price list in kGoods. Fixture builds a database from that list for each
 * case, writes the lines to order.txt and loads them with a RecordingInteraction, which records
 * statuses and questions and hands back scripted answers. Each test then reads the four result
 * tables directly or through the import's own lists, or drives assign, ReadyTyping,
 * setReadyQuantity and loadIntoCurrentOrder on the loaded state.
 */
#include "ImportFixture.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "orders/GuidedImport.h"
#include "support/RecordingInteraction.h"

#include <gtest/gtest.h>

using namespace orders;

namespace
{

// Duplicate names and a shared bar code are here on purpose, to produce the ambiguous cases. P2's
// extra value, "10,50", is the price that later shows in the ready list and gives the order sums,
// for example 3 × 10,50 = 31.5.
const std::vector<Goods> kGoods{
    {"P1", "Аспирин табл. 500мг №10", "4600000000011"},
    {"P2", "Анальгин табл. 500мг №10", "4600000000028", "10,50"},
    {"P3", "Бинт стерильный 7х14", "4600000000035"},
    {"P4", "Бинт стерильный 7х14", "4600000000042"}, // the same name twice
    {"P5", "Вата хирургическая 100г", "4600000000059"},
    {"P6", "Йод 5% 10мл", ""}, // the same name, first without a bar code
    {"P7", "Йод 5% 10мл", "4600000000073"},
    {"P8", "Зелёнка 1% 10мл", "4600000000066"}, // one bar code on two goods
    {"P9", "Зелёнка 1% 10мл фл.", "4600000000066"},
};

// Each case builds its own Fixture, so no load carries over from one case to the next.
struct Fixture : ImportFixture {
    Fixture() : ImportFixture(kGoods) {}
    GuidedImport import{db()};
    RecordingInteraction ui;

    // The expectations compare rows of the form "v1|v2|…", so every query's column order must
    // match them.
    void load(const QStringList &lines) { import.load(writeText(QStringLiteral("order.txt"), lines), ui); }
    QStringList ready() { return rows(QStringLiteral("SELECT code, quantity FROM LoadOrder ORDER BY code")); }
    QStringList choosing()
    {
        // Sorting by code and then EAN puts the two candidate rows of one line, as in case 784, in
        // a fixed order.
        return rows(QStringLiteral("SELECT code, name, EAN, quantity FROM LoadOrderFromFile ORDER BY code, EAN"));
    }
    QStringList rejected() { return rows(QStringLiteral("SELECT name, EAN, quantity FROM LoadOrderFromFileReject")); }
    QStringList noEan() { return rows(QStringLiteral("SELECT name, quantity FROM LoadOrderFromFileNoEAN")); }
};

// Where one line of the file ends up after loading and automatic resolution.
struct ClassifyCase {
    const char *what;
    const char *line;
    QStringList ready, choosing, rejected, noEan;
};

// Each case checks all four lists, so a line that lands in two lists, or in none, fails. For
// example, "779;Бинт…;;4" has no bar code and its name matches P3 and P4; P3 comes first and has a
// bar code, so the line becomes ready as "P3|4".
TEST(GuidedImport, EachLineLandsInItsList)
{
    const ClassifyCase cases[] = {
        {"\"~\" with only the second bar code known: one candidate, resolved",
         "12345;Что-то;1111111111111~4600000000011;10",
         {"P1|10"},
         {},
         {},
         {}},
        {"short bar code, name found once", "777;Анальгин табл. 500мг №10;123;5", {"P2|5"}, {}, {}, {}},
        {"13-character bar code not in the price list",
         "778;Неизвестное;4999999999999;3",
         {},
         {},
         {"Неизвестное|4999999999999|3"},
         {}},
        {"no bar code, name found twice: the first one's bar code resolves it",
         "779;Бинт стерильный 7х14;;4",
         {"P3|4"},
         {},
         {},
         {}},
        {"no bar code, name found twice, the first without a bar code",
         "780;Йод 5% 10мл;;2",
         {},
         {},
         {},
         {"Йод 5% 10мл|2"}},
        {"no bar code, name unknown", "781;Нечто;;1", {}, {}, {}, {"Нечто|1"}},
        {"one bar code on two goods: a choice",
         "782;Зелёнка;4600000000066;6",
         {},
         {"782|Зелёнка|4600000000066|6"},
         {},
         {}},
        {"a price code: resolved by code", "P5;Вата;;7", {"P5|7"}, {}, {}, {}},
        {"\"~\" with none known", "783;X;111~222;1", {}, {}, {"X|111~222|1"}, {}},
        {"\"~\" with both known: a choice between them",
         "784;Y;4600000000035~4600000000042;8",
         {},
         {"784|Y|4600000000035|8", "784|Y|4600000000042|8"},
         {},
         {}},
    };
    for (const ClassifyCase &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.load({QString::fromUtf8(c.line)});
        EXPECT_EQ(f.ready(), c.ready);
        EXPECT_EQ(f.choosing(), c.choosing);
        EXPECT_EQ(f.rejected(), c.rejected);
        EXPECT_EQ(f.noEan(), c.noEan);
    }
}

// Of the four lines, only Анальгин is ready. Зелёнка's bar code belongs to both P8 and P9, so it
// becomes one choice with two candidates. The codes are sorted because the candidates' order is
// not fixed.
TEST(GuidedImport, ListsShowTheirColumnsAndCandidates)
{
    Fixture f;
    f.load({QStringLiteral("782;Зелёнка;4600000000066;10"), QStringLiteral("778;Неизвестное;4999999999999;3"),
            QStringLiteral("781;Нечто;;1"), QStringLiteral("777;Анальгин табл. 500мг №10;;5")});
    const ResultRows ready = f.import.ready();
    EXPECT_EQ(ready.columns, (QStringList{"Код", "Наименование", "Производитель", "ШтрихКод", "Цена", "Кол"}));
    ASSERT_EQ(ready.rows.size(), 1);
    EXPECT_EQ(ready.value(0, QStringLiteral("Цена")).toString(), QStringLiteral("10,50"));
    const ResultRows choices = f.import.choices();
    EXPECT_EQ(choices.columns, (QStringList{"Код", "Наименование", "Кол"}));
    ASSERT_EQ(choices.rows.size(), 1);
    const ResultRows candidates = f.import.candidates(QStringLiteral("782"));
    EXPECT_EQ(candidates.columns, (QStringList{"Код", "Наименование", "Производитель", "ШтрихКод", "цена", "Кол",
                                               "СрокГодности", "Остаток"}));
    QStringList codes;
    for (int i = 0; i < candidates.rows.size(); ++i)
        codes << candidates.value(i, QStringLiteral("Код")).toString();
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"P8", "P9"}));
    EXPECT_EQ(f.import.rejects().columns, (QStringList{"Наименование", "ШтрихКод", "Количество"}));
    EXPECT_EQ(f.import.withoutBarCode().columns, (QStringList{"Наименование", "Количество"}));
    // The last status is the plain caption, and the loading status appeared during the load.
    EXPECT_EQ(f.ui.statuses.last(), QStringLiteral("Прогресс операции"));
    EXPECT_TRUE(f.ui.statuses.contains(QStringLiteral("Прогресс операции - загрузка данных из файла")));
}

// The line asks for 10. Giving 4 to P8 leaves 6, and giving 6 to P9 leaves 0. Another 3 for P8
// raises it to 7 while the remainder stays at 0.
TEST(GuidedImport, SplittingTenIntoFourAndSixTurnsTheLineGreen)
{
    Fixture f;
    f.load({QStringLiteral("782;Зелёнка;4600000000066;10")});
    f.import.assign(QStringLiteral("P8"), QStringLiteral("782"), 10, 4);
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("6"));
    f.import.assign(QStringLiteral("P9"), QStringLiteral("782"), 6, 6);
    EXPECT_EQ(f.ready(), (QStringList{"P8|4", "P9|6"}));
    // Fully assigned: remaining "0", the line stays in the list.
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("0"));
    // More than remains never takes it below 0; a code chosen again adds up.
    f.import.assign(QStringLiteral("P8"), QStringLiteral("782"), 0, 3);
    EXPECT_EQ(f.ready(), (QStringList{"P8|7", "P9|6"}));
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("0"));
}

TEST(GuidedImport, TypingRunsInTheReadyList)
{
    Fixture f;
    f.load({QStringLiteral("P5;Вата;;7")});
    const QDateTime t0(QDate(2026, 3, 2), QTime(10, 0));
    // FixedClock makes the time between presses exact, so the 3-second limit is tested at known
    // points.
    FixedClock clock(t0);
    ReadyTyping typing(clock);
    auto quantity = [&] { return f.import.ready().value(0, QStringLiteral("Кол")).toString(); };
    auto press = [&](ReadyTyping::Key key, QChar digit, int ms) {
        clock.set(t0.addMSecs(ms));
        typing.press(key, digit, QStringLiteral("P5"), quantity(), f.import, f.ui);
    };
    press(ReadyTyping::Key::Digit, u'1', 0);
    EXPECT_EQ(quantity(), QStringLiteral("1"));
    // The 2 comes 2.9 s after the 1, within the limit, so it is appended: "12".
    press(ReadyTyping::Key::Digit, u'2', 2900);
    EXPECT_EQ(quantity(), QStringLiteral("12"));
    press(ReadyTyping::Key::Digit, u'5', 5900 + 100); // more than 3 s after the 2
    EXPECT_EQ(quantity(), QStringLiteral("5"));
    // The first Clear empties the quantity but keeps the row ("P5|"). A second Clear removes the
    // row.
    press(ReadyTyping::Key::Clear, QChar(), 20000);
    EXPECT_EQ(f.ready(), (QStringList{"P5|"}));
    press(ReadyTyping::Key::Clear, QChar(), 20500);
    EXPECT_TRUE(f.ready().isEmpty());
}

// answers are given to the interaction in order, questions are the ones it must ask, and loaded is
// the expected result of loadIntoCurrentOrder.
struct LoadCase {
    const char *what;
    bool pendingChoice;      // a line still needs a choice
    bool orderHasQuantities; // ordernow holds a line with a quantity
    QList<bool> answers;
    QStringList questions;
    bool loaded;
    QStringList order; // ordernow afterwards: code|quantity|summ
};

// q1 is asked only while a choice is pending; answering No returns false and leaves ordernow
// untouched. q2 is asked only when ordernow already has rows: Yes appends to them and No replaces
// them. In every case, P2's 3 at 10,50 gives a summ of 31.5.
TEST(GuidedImport, LoadingIntoTheCurrentOrderAsksItsTwoQuestions)
{
    const QString q1 = QStringLiteral("Не все позиции выбраны, продолжить?");
    const QString q2 = QStringLiteral("Текущий заказ содержит записи, ок - добавить, no - создать новый заказ");
    const LoadCase cases[] = {
        {"nothing to ask", false, false, {}, {}, true, {"P2|3|31.5"}},
        {"a choice pending, No: nothing happens", true, true, {false}, {q1}, false, {"P1|2|20"}},
        {"a choice pending, Yes; then add", true, true, {true, true}, {q1, q2}, true, {"P1|2|20", "P2|3|31.5"}},
        {"a new order", false, true, {false}, {q2}, true, {"P2|3|31.5"}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        QStringList lines{QStringLiteral("777;Анальгин табл. 500мг №10;;3")};
        if (c.pendingChoice)
            lines << QStringLiteral("782;Зелёнка;4600000000066;10");
        f.load(lines);
        // Inserted after the load, this row stands for an order already being typed when the
        // file's lines arrive.
        if (c.orderHasQuantities)
            f.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES ('P1', 2, 20)"));
        f.ui.answers = c.answers;
        EXPECT_EQ(f.import.loadIntoCurrentOrder(f.ui), c.loaded);
        EXPECT_EQ(f.ui.questions, c.questions);
        EXPECT_EQ(f.rows(QStringLiteral("SELECT code, quantity, summ FROM ordernow ORDER BY rowid")), c.order);
        // The tables keep the load.
        EXPECT_EQ(f.ready(), (QStringList{"P2|3"}));
    }
}

TEST(GuidedImport, AReadyLineWithoutQuantityGoesInWithoutOne)
{
    Fixture f;
    f.load({QStringLiteral("777;Анальгин табл. 500мг №10;;3")});
    // An empty string clears the quantity, so the row goes into ordernow with both quantity and
    // summ NULL, which the query shows as 1.
    f.import.setReadyQuantity(QStringLiteral("P2"), QString());
    ASSERT_TRUE(f.import.loadIntoCurrentOrder(f.ui));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT code, quantity IS NULL, summ IS NULL FROM ordernow")),
              (QStringList{"P2|1|1"}));
}

TEST(GuidedImport, ABadLineLoadsNothingAndKeepsThePreviousLoad)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"1;Аспирин;4600000000011", "Строка 2 файла заказа: полей 3"},
        {"1;Аспирин;4600000000011;много", "Строка 2 файла заказа: количество \"много\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        f.load({QStringLiteral("P5;Вата;;7")});
        try {
            // The good first line must not be kept either, since the whole load fails with
            // AppError.
            f.load({QStringLiteral("777;Анальгин табл. 500мг №10;;3"), QString::fromUtf8(c.line)});
            FAIL() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // The previous load's table is intact, so a failed load replaces nothing.
        EXPECT_EQ(f.ready(), (QStringList{"P5|7"}));
    }
}

} // namespace
