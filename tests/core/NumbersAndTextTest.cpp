/*
 * Unit tests for number formatting and parsing with a decimal comma, text encoding and decoding
 * with byte-order-mark detection, line splitting and joining, and reading dates in the workstation
 * forms. Every test is a table or a short list of exact expected outputs.
 */
#include "core/DateTimeText.h"
#include "core/DecimalFormat.h"
#include "core/TextCodec.h"

#include <gtest/gtest.h>
#include <limits>

// Rounding works on the exact binary value. 0.125 is exact, so it rounds away from zero to 0,13.
// 1.005 and 9.995 are stored just below, so they round down. -0.004 rounds to zero and loses its
// sign.
TEST(DecimalFormat, FixedTwoRoundsHalfAwayFromZeroOnTheBinaryValue)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {105.0, "105,00"},
        {0.125, "0,13"},
        {-0.125, "-0,13"},
        {1.005, "1,00"},
        {57.125, "57,13"},
        {9.995, "9,99"},
        {99.999, "100,00"},
        {-0.004, "0,00"},
        {0, "0,00"},
        {13.0, "13,00"},
        {1234567.5, "1234567,50"},
        // Wider than a short buffer: every digit of the binary value.
        {1e88, "9999999999999999594167244563503627314919960896484514396697390098067039229509544255160320,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(num::fixed2(c.value).toStdString(), c.text) << c.value;
    // -DBL_MAX has 309 integer digits. With the minus sign and ",00" that is 313 characters, the
    // longest fixed2Chars can produce.
    const std::string widest = num::fixed2Chars(-std::numeric_limits<double>::max());
    EXPECT_EQ(widest.size(), 313u);
    EXPECT_EQ(widest.substr(0, 8), "-1797693");
    EXPECT_EQ(widest.substr(310), ",00");
}

TEST(DecimalFormat, GeneralFormKeepsFifteenSignificantDigits)
{
    EXPECT_EQ(num::general(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(num::general(100), QStringLiteral("100"));
    // The float widened to double shows its binary error. 15 significant digits are kept: 2 before
    // the comma and 13 after.
    EXPECT_EQ(num::general(double(33.3f)), QStringLiteral("33,2999992370605"));
    EXPECT_EQ(num::general(-1), QStringLiteral("-1"));
}

TEST(DecimalFormat, ParseAcceptsCommaOrPointAndNothingElse)
{
    EXPECT_EQ(num::parse(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(num::parse(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(num::parse(QStringLiteral(" 7 ")), 7.0);
    EXPECT_EQ(num::parse(QStringLiteral("-1")), -1.0);
    // Both the QString and string_view overloads must refuse the same inputs: empty, units,
    // several separators, nan and inf.
    for (const char *bad : {"", " ", "abc", "12,5р", "1,2,3", "nan", "inf", "1.5.", "--1"}) {
        EXPECT_FALSE(num::parse(QString::fromUtf8(bad)).has_value()) << bad;
        EXPECT_FALSE(num::parse(std::string_view(bad)).has_value()) << bad;
    }
    EXPECT_EQ(num::parse(std::string_view(" 100.00 ")), 100.0);
    // A leading '+' is accepted, and the comma works in the string_view overload too.
    EXPECT_EQ(num::parse(std::string_view("+2,5")), 2.5);
    EXPECT_EQ(num::fixed2Chars(12.5), "12,50");
}

// Without a byte-order mark, decode falls back to Windows-1251. The marks for UTF-8, UTF-16LE and
// UTF-16BE each select their encoding.
TEST(TextCodec, ByteOrderMarkSelectsTheEncodingOtherwiseFallback)
{
    const QString word = QStringLiteral("Аптека Ёж №5");
    const QByteArray cp1251 = text::encode(word, Encoding::Windows1251);
    EXPECT_EQ(cp1251, QByteArray("\xC0\xEF\xF2\xE5\xEA\xE0 \xA8\xE6 \xB9"
                                 "5"));
    EXPECT_EQ(text::decode(cp1251), word);
    EXPECT_EQ(text::decode(QByteArray("\xEF\xBB\xBF") + word.toUtf8()), word);
    EXPECT_EQ(text::decode(QByteArray("\xFF\xFE") + text::encode(word, Encoding::Utf16LE)), word);
    EXPECT_EQ(text::decode(QByteArray("\xFE\xFF") + text::encode(word, Encoding::Utf16BE)), word);
    // With an explicit encoding no mark is needed.
    EXPECT_EQ(text::decode(word.toUtf8(), Encoding::Utf8), word);
}

TEST(TextCodec, Cp866RoundTripAndUnmappableCharacters)
{
    const QString word = QStringLiteral("Приём ёлки");
    const QByteArray oem = text::encode(word, Encoding::Cp866);
    EXPECT_EQ(oem.at(0), char(0x8F));  // П
    EXPECT_EQ(text::decode(oem, Encoding::Cp866), word);
    // Characters a code page lacks become '?'. Windows-1251 maps one more of these two characters
    // than CP866 does.
    EXPECT_EQ(text::encode(QStringLiteral("a€ꙮ"), Encoding::Cp866), QByteArray("a??"));
    EXPECT_EQ(text::encode(QStringLiteral("a€ꙮ"), Encoding::Windows1251), QByteArray("a\x88?"));
}

TEST(TextCodec, LinesSplitAtAnyBreakAndJoinWithCrLf)
{
    // CRLF, LF and CR each count as one break. A trailing break adds no empty last line, but a
    // blank line between two others is kept.
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\nb\nc\rd")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\n\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(text::splitLines(QString()).isEmpty());
    // The string_view overload returns views into the input with the same splitting rules.
    const std::vector<std::string_view> views = text::splitLines(std::string_view("a\r\n\r\nb\rc\n"));
    EXPECT_EQ(views, (std::vector<std::string_view>{"a", "", "b", "c"}));
    // Every line, the last included, ends with CRLF.
    EXPECT_EQ(text::joinCrLf({QStringLiteral("a"), QStringLiteral("б")}), QStringLiteral("a\r\nб\r\n"));
}

// Two-digit years 29 and below land in the 2000s and 30 and above in the 1900s. Three-digit years,
// day 32 and slashes are refused and give an invalid date.
TEST(DateTimeText, ReadDateTakesTheWorkstationFormsAndItsTwoDigitYearWindow)
{
    const struct {
        const char *text;
        QDate date;  // invalid: refused
    } cases[] = {
        {"14.12.17", QDate(2017, 12, 14)},
        {"1.2.29", QDate(2029, 2, 1)},
        {"31.12.30", QDate(1930, 12, 31)},
        {"14.12.2017", QDate(2017, 12, 14)},
        {"2017-12-14", QDate(2017, 12, 14)},
        {"2017-2-3", QDate(2017, 2, 3)},
        {"32.01.2017", QDate()},
        {"14.12.017", QDate()},
        {"14/12/2017", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stamp::readDate(QString::fromLatin1(c.text)), c.date) << c.text;
}
