/*
 * Tests GuidedImport, which reads an order file of "code;name;bar code;quantity" lines and sorts
 * each line into one of four tables: ready lines, lines needing a choice, rejects, and lines
 * resolved by neither bar code nor name. A line is resolved against the fixed price list by price
 * code, by bar code (a "~" joins several), or by name. After loading, `assign` splits a line's
 * quantity among its candidates, `ReadyTyping` edits ready quantities, and `loadIntoCurrentOrder`
 * moves ready lines into ordernow after asking through the recording interaction. Each check
 * builds a fresh Fixture and reads tables back as "a|b" strings.
 */
#include "ImportFixture.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "orders/GuidedImport.h"
#include "support/RecordingInteraction.h"

#include <gtest/gtest.h>

using namespace orders;

namespace {

// Only P2 has a price of its own; the rest take the Goods default of 10,00, so the order sums are
// 10 per unit, or 10,50 for P2 (3 × 10,50 = 31.5).
const std::vector<Goods> kGoods{
    {"P1", "Аспирин табл. 500мг №10", "4600000000011"},
    {"P2", "Анальгин табл. 500мг №10", "4600000000028", "10,50"},
    {"P3", "Бинт стерильный 7х14", "4600000000035"},
    {"P4", "Бинт стерильный 7х14", "4600000000042"},  // the same name twice
    {"P5", "Вата хирургическая 100г", "4600000000059"},
    {"P6", "Йод 5% 10мл", ""},  // the same name, first without a bar code
    {"P7", "Йод 5% 10мл", "4600000000073"},
    {"P8", "Зелёнка 1% 10мл", "4600000000066"},  // one bar code on two goods
    {"P9", "Зелёнка 1% 10мл фл.", "4600000000066"},
};

struct Fixture : ImportFixture {
    // The base builds the data directory and price table before the members below, so `import` is
    // constructed over a database that already holds kGoods.
    Fixture() : ImportFixture(kGoods) {}
    GuidedImport import{db()};
    RecordingInteraction ui;

    // The lines are written as order.txt in Windows-1251 with CR LF, and a later call overwrites
    // the same file.
    void load(const QStringList &lines) { import.load(writeText(QStringLiteral("order.txt"), lines), ui); }
    // Rows are sorted by code so that expectations do not depend on the order in which lines were
    // resolved.
    QStringList ready() { return rows(QStringLiteral("SELECT code, quantity FROM LoadOrder ORDER BY code")); }
    QStringList choosing()
    {
        // Sorting by code and then EAN puts the rows of one "~" line, which share the code, in bar
        // code order.
        return rows(QStringLiteral("SELECT code, name, EAN, quantity FROM LoadOrderFromFile ORDER BY code, EAN"));
    }
    QStringList rejected() { return rows(QStringLiteral("SELECT name, EAN, quantity FROM LoadOrderFromFileReject")); }
    QStringList noEan() { return rows(QStringLiteral("SELECT name, quantity FROM LoadOrderFromFileNoEAN")); }
};

// Where one line of the file ends up after loading and automatic resolution.
struct ClassifyCase {
    const char *what;
    const char *line;
    // The rows expected in each table after loading just `line`; an empty list means that table
    // holds nothing.
    QStringList ready, choosing, rejected, noEan;
};

TEST(GuidedImport, EachLineLandsInItsList)
{
    // Example: in "12345;…;1111111111111~4600000000011;10" the first bar code matches nothing and
    // the second matches P1 alone, so one candidate remains and LoadOrder gets P1|10. A
    // 13-character unknown bar code is rejected, while a short one falls back to the name.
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
        // Goods without a bar code are no candidates for an empty part of the list.
        {"\"~\" ending in \"~\", its bar code unknown",
         "785;Неизвестное;4999999999999~;2",
         {},
         {},
         {"Неизвестное|4999999999999~|2"},
         {}},
        {"\"~\" beginning with \"~\", its bar code known", "786;Анальгин;~4600000000028;3", {"P2|3"}, {}, {}, {}},
        {"\"~\" with both known: a choice between them",
         "784;Y;4600000000035~4600000000042;8",
         {},
         {"784|Y|4600000000035|8", "784|Y|4600000000042|8"},
         {},
         {}},
    };
    for (const ClassifyCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new Fixture per case keeps one case's rows out of the next.
        Fixture f;
        f.load({QString::fromUtf8(c.line)});
        EXPECT_EQ(f.ready(), c.ready);
        EXPECT_EQ(f.choosing(), c.choosing);
        EXPECT_EQ(f.rejected(), c.rejected);
        EXPECT_EQ(f.noEan(), c.noEan);
    }
}

TEST(GuidedImport, ListsShowTheirColumnsAndCandidates)
{
    Fixture f;
    // Four lines, one for each table: Зелёнка needs a choice, 778 is rejected, Нечто has neither
    // bar code nor known name, and Анальгин resolves by name.
    f.load({QStringLiteral("782;Зелёнка;4600000000066;10"), QStringLiteral("778;Неизвестное;4999999999999;3"),
            QStringLiteral("781;Нечто;;1"), QStringLiteral("777;Анальгин табл. 500мг №10;;5")});
    const ResultRows ready = f.import.ready();
    EXPECT_EQ(ready.columns, (QStringList{"Код", "Наименование", "Производитель", "ШтрихКод", "Цена", "Кол"}));
    ASSERT_EQ(ready.rows.size(), 1);
    // The ready list shows the price-list price, here P2's own 10,50 rather than the 10,00
    // default.
    EXPECT_EQ(ready.value(0, QStringLiteral("Цена")).toString(), QStringLiteral("10,50"));
    const ResultRows choices = f.import.choices();
    EXPECT_EQ(choices.columns, (QStringList{"Строка", "Код", "Наименование", "Кол"}));
    ASSERT_EQ(choices.rows.size(), 1);
    // Строка is the line's number in the file, and Зелёнка is the first line, so it is 1.
    EXPECT_EQ(choices.value(0, QStringLiteral("Строка")).toInt(), 1);
    const ResultRows candidates = f.import.candidates(1);
    EXPECT_EQ(candidates.columns, (QStringList{"Код", "Наименование", "Производитель", "ШтрихКод", "цена", "Кол",
                                               "СрокГодности", "Остаток"}));
    QStringList codes;
    for (int i = 0; i < candidates.rows.size(); ++i)
        codes << candidates.value(i, QStringLiteral("Код")).toString();
    // Candidates come in no fixed order, so they are sorted before comparing.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"P8", "P9"}));
    EXPECT_EQ(f.import.rejects().columns, (QStringList{"Наименование", "ШтрихКод", "Количество"}));
    EXPECT_EQ(f.import.withoutBarCode().columns, (QStringList{"Наименование", "Количество"}));
    // During loading the status shows a progress text, and it ends back at the bare label.
    EXPECT_EQ(f.ui.statuses.last(), QStringLiteral("Прогресс операции"));
    EXPECT_TRUE(f.ui.statuses.contains(QStringLiteral("Прогресс операции - загрузка данных из файла")));
}

TEST(GuidedImport, SplittingTenIntoFourAndSixTurnsTheLineGreen)
{
    Fixture f;
    f.load({QStringLiteral("782;Зелёнка;4600000000066;10")});
    // The arguments are code, file line, the remaining quantity as shown, and the amount to give;
    // 10 − 4 leaves 6 on the line.
    f.import.assign(QStringLiteral("P8"), 1, 10, 4);
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("6"));
    f.import.assign(QStringLiteral("P9"), 1, 6, 6);
    EXPECT_EQ(f.ready(), (QStringList{"P8|4", "P9|6"}));
    // Fully assigned: remaining "0", the line stays in the list.
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("0"));
    // More than remains never takes it below 0; a code chosen again adds up.
    f.import.assign(QStringLiteral("P8"), 1, 0, 3);
    // Giving 3 while 0 remain still adds to P8 (4 + 3 = 7), yet the line's remaining stays at 0
    // and does not go to −3.
    EXPECT_EQ(f.ready(), (QStringList{"P8|7", "P9|6"}));
    EXPECT_EQ(f.import.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("0"));
}

TEST(GuidedImport, TypingRunsInTheReadyList)
{
    Fixture f;
    f.load({QStringLiteral("P5;Вата;;7")});
    const QDateTime t0(QDate(2026, 3, 2), QTime(10, 0));
    // A fixed clock makes the gap between presses exactly the milliseconds given.
    FixedClock clock(t0);
    ReadyTyping typing(clock);
    auto quantity = [&] { return f.import.ready().value(0, QStringLiteral("Кол")).toString(); };
    // Each press first moves the clock, then passes the row's current quantity, as the window
    // would.
    auto press = [&](ReadyTyping::Key key, QChar digit, int ms) {
        clock.set(t0.addMSecs(ms));
        typing.press(key, digit, QStringLiteral("P5"), quantity(), f.import, f.ui);
    };
    press(ReadyTyping::Key::Digit, u'1', 0);
    EXPECT_EQ(quantity(), QStringLiteral("1"));
    // 2.9 s after the 1, the digit is appended, giving 12.
    press(ReadyTyping::Key::Digit, u'2', 2900);
    EXPECT_EQ(quantity(), QStringLiteral("12"));
    press(ReadyTyping::Key::Digit, u'5', 5900 + 100);  // more than 3 s after the 2
    // 3.1 s after the 2, the digit starts a new number instead of appending.
    EXPECT_EQ(quantity(), QStringLiteral("5"));
    press(ReadyTyping::Key::Clear, QChar(), 20000);
    // The first Clear empties the quantity but keeps the row.
    EXPECT_EQ(f.ready(), (QStringList{"P5|"}));
    press(ReadyTyping::Key::Clear, QChar(), 20500);
    // A Clear on a row whose quantity is already empty removes the row.
    EXPECT_TRUE(f.ready().isEmpty());
}

// Lines without a code, or with the same code, are lines of their own: each
// keeps its candidates and its remaining quantity, none is dropped.
struct Pick {
    int line;
    const char *code;
    // The amount to give to `code` on line `line`.
    qint64 quantity;
};
struct LinesCase {
    const char *what;
    QStringList file;
    QList<Pick> picks;              // choices made after loading
    QStringList ready;              // code|quantity
    QStringList choices;            // Строка|Код|Наименование|Кол
    QList<QStringList> candidates;  // codes offered for each line of `choices`
    bool asksNotAllChosen;
};

TEST(GuidedImport, LinesAreKeptApartByTheirNumber)
{
    // Both lines lack a code and carry the bar code that P8 and P9 share, so each becomes a
    // separate choice line, numbered 1 and 2.
    const QStringList twoGreens{";Зелёнка;4600000000066;6", ";Зелёнка фл.;4600000000066;4"};
    const LinesCase cases[] = {
        {"two code-less lines with one ambiguous bar code; one chosen",
         twoGreens,
         {{1, "P8", 6}},
         {"P8|6"},
         {"1||Зелёнка|0", "2||Зелёнка фл.|4"},
         {{"P8", "P9"}, {"P8", "P9"}},
         true},
        {"the same, both chosen",
         twoGreens,
         {{1, "P8", 6}, {2, "P8", 4}},
         {"P8|10"},
         {"1||Зелёнка|0", "2||Зелёнка фл.|0"},
         {{"P8", "P9"}, {"P8", "P9"}},
         false},
        {"two code-less \"~\" lines keep their own candidates",
         {";Бинт;4600000000035~4600000000042;2", ";Зелёнка;4600000000066~4600000000011;3"},
         {},
         {},
         {"1||Бинт|2", "2||Зелёнка|3"},
         {{"P3", "P4"}, {"P1", "P8", "P9"}},
         true},
        {"code-less lines found by name twice, both kept",
         {";Бинт стерильный 7х14;;2", ";Бинт стерильный 7х14;;3"},
         {},
         {"P3|5"},
         {},
         {},
         false},
        {"one code, not a price code, on two lines needing a choice",
         {"X1;Зелёнка;4600000000066;6", "X1;Бинт;4600000000035~4600000000042;2"},
         {},
         {},
         {"2|X1|Бинт|2", "1|X1|Зелёнка|6"},
         {{"P3", "P4"}, {"P8", "P9"}},
         true},
        {"a price code on two lines adds up", {"P5;Вата;;7", "P5;Вата;;3"}, {}, {"P5|10"}, {}, {}, false},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.load(c.file);
        for (const Pick &p : c.picks) {
            const ResultRows lines = f.import.choices();
            // A value of −1 means no choices row has this line number, and the assert then stops
            // the case.
            qint64 remaining = -1;
            for (int r = 0; r < lines.rows.size(); ++r)
                if (lines.value(r, QStringLiteral("Строка")).toInt() == p.line)
                    remaining = lines.value(r, QStringLiteral("Кол")).toLongLong();
            ASSERT_GE(remaining, 0) << "line " << p.line;
            // The line's current remaining quantity is passed, as the window does.
            f.import.assign(QString::fromLatin1(p.code), p.line, remaining, p.quantity);
        }
        EXPECT_EQ(f.ready(), c.ready);
        const ResultRows lines = f.import.choices();
        QStringList shown;
        QList<QStringList> offered;
        for (int r = 0; r < lines.rows.size(); ++r) {
            QStringList fields;
            // Every column of a choices row is joined in order: Строка|Код|Наименование|Кол.
            for (const QVariant &v : lines.rows[r])
                fields << v.toString();
            shown << fields.join(QLatin1Char('|'));
            const ResultRows candidates = f.import.candidates(lines.value(r, QStringLiteral("Строка")).toInt());
            QStringList codes;
            for (int i = 0; i < candidates.rows.size(); ++i)
                codes << candidates.value(i, QStringLiteral("Код")).toString();
            codes.sort();
            offered << codes;
        }
        EXPECT_EQ(shown, c.choices);
        EXPECT_EQ(offered, c.candidates);
        // A single No answer; only whether the not-all-chosen question appeared is checked, and it
        // should appear exactly when a line still has quantity left.
        f.ui.answers = {false};
        f.import.loadIntoCurrentOrder(f.ui);
        EXPECT_EQ(f.ui.questions.contains(QStringLiteral("Не все позиции выбраны, продолжить?")), c.asksNotAllChosen);
    }
}

// A choices table of an older load keys its lines by code: it gets the line
// column, each code's rows one line, and the window goes on working with it.
TEST(GuidedImport, AnOlderLoadKeyedByCodeStillShows)
{
    Fixture f;
    // The table is rebuilt with the older layout: no line column, and one row per bar code.
    f.db().exec(QStringLiteral("DROP TABLE IF EXISTS LoadOrderFromFile"));
    f.db().exec(QStringLiteral("CREATE TABLE LoadOrderFromFile (code VARCHAR(15),name VARCHAR(100),EAN VARCHAR(14), "
                               "quantity VARCHAR(7))"));
    f.db().exec(QStringLiteral("INSERT INTO LoadOrderFromFile VALUES ('782', 'Зелёнка', '4600000000066', '10'), "
                               "('784', 'Бинт', '4600000000035', '8'), ('784', 'Бинт', '4600000000042', '8')"));
    // A new GuidedImport opens over the old table, which gains the line column as the comment
    // above describes.
    GuidedImport reopened(f.db());
    const ResultRows lines = reopened.choices();  // by name: Бинт, Зелёнка
    ASSERT_EQ(lines.rows.size(), 2);
    // Бинт's line holds both of its rows, so it offers two candidates.
    EXPECT_EQ(reopened.candidates(lines.value(0, QStringLiteral("Строка")).toInt()).rows.size(), 2);
    // All 10 of Зелёнка, the second line in name order, go to P8.
    reopened.assign(QStringLiteral("P8"), lines.value(1, QStringLiteral("Строка")).toInt(), 10, 10);
    EXPECT_EQ(f.ready(), (QStringList{"P8|10"}));
    // Бинт shows 8 once for its line; it is not counted twice across its two rows.
    EXPECT_EQ(reopened.choices().value(0, QStringLiteral("Кол")).toString(), QStringLiteral("8"));
    EXPECT_EQ(reopened.choices().value(1, QStringLiteral("Кол")).toString(), QStringLiteral("0"));
}

// Files as editors save them: the encoding is told by a byte-order mark, or
// by the text being valid UTF-8, else it is Windows-1251.
TEST(GuidedImport, ReadsTheEncodingsEditorsWrite)
{
    const QString line = QStringLiteral("777;Анальгин табл. 500мг №10;;5\r\n");
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 without a byte-order mark", line.toUtf8()},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + line.toUtf8()},
        {"Windows-1251", text::encode(line, Encoding::Windows1251)},
        {"UTF-16 with a byte-order mark", "\xFF\xFE" + text::encode(line, Encoding::Utf16LE)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The bytes are written as they are, bypassing `writeText`'s Windows-1251 encoding.
        f.dir().write(QStringLiteral("order.txt"), c.bytes);
        f.import.load(f.dir().file(QStringLiteral("order.txt")), f.ui);
        EXPECT_EQ(f.ready(), (QStringList{"P2|5"}));
        // A misread name would match nothing and land in the no-bar-code list, so an empty list
        // confirms the decoding.
        EXPECT_TRUE(f.noEan().isEmpty());
    }
}

struct LoadCase {
    const char *what;
    // If true, the file gets a second line that needs a choice.
    bool pendingChoice;       // a line still needs a choice
    bool orderHasQuantities;  // ordernow holds a line with a quantity
    // Answers given to the questions in the order they are asked.
    QList<bool> answers;
    QStringList questions;
    bool loaded;
    // The cases run as follows. "a choice pending, No" stops after the first question and leaves
    // the earlier P1 line alone. "a new order" answers No to the second question, and only P2
    // remains in ordernow.
    QStringList order;  // ordernow afterwards: code|quantity|summ
};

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
        // A line with a quantity already in ordernow is what makes the second question appear.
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
    // An empty quantity is stored as NULL, not as 0.
    f.import.setReadyQuantity(QStringLiteral("P2"), QString());
    ASSERT_TRUE(f.import.loadIntoCurrentOrder(f.ui));
    // Both IS NULL tests give 1, so the line went in with neither quantity nor sum.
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
        // The first load succeeds and fills the ready table with P5|7.
        f.load({QStringLiteral("P5;Вата;;7")});
        try {
            f.load({QStringLiteral("777;Анальгин табл. 500мг №10;;3"), QString::fromUtf8(c.line)});
            // Reached only if the load did not throw.
            FAIL() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(f.ready(), (QStringList{"P5|7"}));
    }
}

}  // namespace
