/*
 * Checks the order file helpers: the names an order file gets from a client code, a branch and a
 * moment, the GUID a new order carries, and the bytes of its lines. Every input is fixed, so each
 * expectation is an exact string.
 */
#include "core/TextCodec.h"
#include "orders/OrderFile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orders;

TEST(OrderFile, NamesWithAndWithoutBranch)
{
    const QDateTime t(QDate(2017, 12, 25), QTime(14, 30, 5));
    struct {
        const char *branch, *base, *resend;
    } cases[] = {
        {"2", "12345_2_2017.12.25_14.30.05", "12345_2_25.12.2017.zak"},
        {"0", "12345_2017.12.25_14.30.05", "12345_25.12.2017.zak"},
        {"", "12345_2017.12.25_14.30.05", "12345_25.12.2017.zak"},
    };
    // Branches "0" and empty both drop the branch part; only "2" adds "_2" to the base and resend
    // names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.branch);
        EXPECT_EQ(OrderFileBaseName("12345", c.branch, t), QString::fromUtf8(c.base));
        EXPECT_EQ(ResendFileName("12345", c.branch, t.date()), QString::fromUtf8(c.resend));
    }
    // The final name appends "@" and the byte size, here 321, then ".zak".
    EXPECT_EQ(OrderFileFinalName("12345_2017.12.25_14.30.05", 321), "12345_2017.12.25_14.30.05@321.zak");
}

TEST(OrderFile, GuidIsTheRegistryFormInUpperCase)
{
    const QString g = NewOrderGuid();
    // 38 = 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(g.size(), 38);
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$").match(g).hasMatch())
        << g.toStdString();
    EXPECT_NE(g, NewOrderGuid());
}

TEST(OrderFile, NineFieldsEachEndedBySemicolonInWindows1251)
{
    OrderFileHeader h = OrderFileMoment(QDateTime(QDate(2017, 12, 25), QTime(14, 30, 5)));
    h.note = "Привезти утром\nдо 10;00";
    h.guid = "{GUID}";
    // Decimals are written with a comma, so 30.03 becomes 30,03 and 210 stays 210. The note's \n
    // becomes CRLF, and its semicolon is written as is.
    const QByteArray bytes = OrderFileBytes({{"1", "105,00", 2, 210, 100}, {"3", "10,01", 3, 30.03, 9.53}}, h);
    EXPECT_EQ(bytes, text::encode("1;105,00;2;210;100;25.12.2017;14.30.05;Привезти утром\r\nдо 10;00;{GUID};\r\n"
                                  "3;10,01;3;30,03;9,53;25.12.2017;14.30.05;Привезти утром\r\nдо 10;00;{GUID};\r\n",
                                  Encoding::Windows1251));
}
