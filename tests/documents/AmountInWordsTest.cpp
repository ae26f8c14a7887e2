/*
 * Checks that amountInWords writes a kopeck amount as Russian words, with rubles and kopecks each
 * in the grammatical case its number calls for, and that it is fed the exact kopecks of a
 * PrintedTotal. It also checks that numberInWords agrees in gender with what it counts and covers
 * the whole qint64 range. Each table-driven test streams the row's input after a failure, so the
 * failing case is named.
 */
#include "documents/AmountInWords.h"
#include "documents/StoredText.h"

#include <gtest/gtest.h>
#include <limits>

using namespace documents;

namespace {

TEST(AmountInWordsTest, RublesAndKopecksInTheirCases)
{
    // Each row holds an amount in whole kopecks. For 4057754, that is 40577 rubles ending in 7, so
    // "рублей", and 54 kopecks ending in 4, so "копейки". Kopecks always print as two digits, as
    // in "01 копейка". A negative amount keeps its "Минус" even when the ruble part is zero.
    struct Case {
        qint64 kopecks;
        const char *words;
    } const cases[] = {
        {0, "Ноль рублей 00 копеек"},
        {100, "Один рубль 00 копеек"},
        {200, "Два рубля 00 копеек"},
        {500, "Пять рублей 00 копеек"},
        {1100, "Одиннадцать рублей 00 копеек"},
        {1211, "Двенадцать рублей 11 копеек"},
        {2100, "Двадцать один рубль 00 копеек"},
        {11100, "Сто одиннадцать рублей 00 копеек"},
        {100000, "Одна тысяча рублей 00 копеек"},
        {200000, "Две тысячи рублей 00 копеек"},
        {500000, "Пять тысяч рублей 00 копеек"},
        {1100000, "Одиннадцать тысяч рублей 00 копеек"},
        {2100000, "Двадцать одна тысяча рублей 00 копеек"},
        {100000000, "Один миллион рублей 00 копеек"},
        {200100000, "Два миллиона одна тысяча рублей 00 копеек"},
        {1, "Ноль рублей 01 копейка"},
        {10, "Ноль рублей 10 копеек"},
        {22, "Ноль рублей 22 копейки"},
        {99, "Ноль рублей 99 копеек"},
        {4057754, "Сорок тысяч пятьсот семьдесят семь рублей 54 копейки"},
        {123456789012, "Один миллиард двести тридцать четыре миллиона пятьсот шестьдесят семь тысяч восемьсот "
                       "девяносто рублей 12 копеек"},
        {-150, "Минус один рубль 50 копеек"},
        {-1, "Минус ноль рублей 01 копейка"},
    };
    // The kopeck value streamed after a failed comparison names the failing row.
    for (const Case &c : cases)
        EXPECT_EQ(amountInWords(c.kopecks), QString::fromUtf8(c.words)) << c.kopecks;
}

// The words come from the printed total, kept in whole kopecks: no binary
// fraction turns 0,29 into 28 kopecks or 0,1 + 0,2 into 0,30000000000000004.
TEST(AmountInWordsTest, ThePrintedTotalIsWrittenOutExactly)
{
    // Rows are printed money texts with a decimal comma. They are added one by one to a
    // PrintedTotal, as one column of a document would be.
    struct Case {
        QStringList rows;
        const char *words;
    } const cases[] = {
        {{"0,29"}, "Ноль рублей 29 копеек"},
        {{"0,1", "0,2"}, "Ноль рублей 30 копеек"},
        {{"1,15", "1,15", "1,15"}, "Три рубля 45 копеек"},
        {{"40577,54"}, "Сорок тысяч пятьсот семьдесят семь рублей 54 копейки"},
    };
    for (const Case &c : cases) {
        PrintedTotal total;
        for (const QString &row : c.rows)
            total.add(row, "summ");
        // The rows are joined with '+' into the failure message, so "0,1+0,2" shows which sum went
        // wrong.
        EXPECT_EQ(amountInWords(total.kopecks()), QString::fromUtf8(c.words)) << c.rows.join('+').toStdString();
    }
}

TEST(AmountInWordsTest, NumbersAgreeWithWhatTheyCount)
{
    EXPECT_EQ(numberInWords(0), "ноль");
    EXPECT_EQ(numberInWords(31), "тридцать один");
    // Feminine agreement gives "одна" and "две". This is why 2100000 kopecks read "Двадцать одна
    // тысяча" above.
    EXPECT_EQ(numberInWords(31, Gender::Feminine), "тридцать одна");
    EXPECT_EQ(numberInWords(2, Gender::Feminine), "две");
    EXPECT_EQ(numberInWords(1000000000000), "один триллион");
    // The largest qint64, 9223372036854775807, is spelled down through the квинтиллионы group.
    EXPECT_EQ(numberInWords(std::numeric_limits<qint64>::max()),
              "девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два триллиона тридцать "
              "шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот семьдесят пять тысяч восемьсот семь");
    // The minimum qint64 has no positive counterpart of the same type, so only the sign word and
    // the highest group are checked.
    EXPECT_TRUE(numberInWords(std::numeric_limits<qint64>::min()).startsWith("минус девять квинтиллионов"));
}

}  // namespace
