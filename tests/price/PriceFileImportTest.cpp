/*
 * Tests for turning a price file into the price table: archive and receipt names, inflating a
 * deflated archive, the price arithmetic for discount and pharmacy margin, and ImportPriceFile
 * itself. Each import test builds a Workspace in a temporary directory, writes Price.txt in the
 * wanted encoding, and imports it with a discount and a margin, where -1 means no pharmacy price.
 * It then reads single columns back. A failed import must leave the earlier price table complete.
 */
#include "core/AppError.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "price/PriceArchive.h"
#include "price/PriceFileImport.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Builds one semicolon-separated price line in the 17-field order shown below, with fixed values
// for the fields a test does not care about.
QString line(const QString &name, const QString &code, const QString &price, const QString &producer = "ЗАО Фарм",
             const QString &jv = "False", const QString &prepacking = "10")
{
    // name;code;pack;expiry;producer;balance;price;prepacking;prn;jv;limit;gr;dag;dopinfo;stock;EAN;Cold
    return QStringList{name, code, "уп", "01.01.2028", producer, ">100", price,           prepacking, " ",
                       jv,   "0",  "1",  "A" + code,   " ",      " ",    "4601234567890", " "}
        .join(';');
}

class PriceFileImportTest : public ::testing::Test {
protected:
    void SetUp() override { ws = std::make_unique<Workspace>(dir.path(), QRect()); }

    // Writes the bytes as Price.txt, imports them and returns the number of lines the importer
    // reports.
    int import(const QByteArray &bytes, double discount = 0, double margin = -1)
    {
        dir.write(QStringLiteral("Price.txt"), bytes);
        return price::ImportPriceFile(ws->db(), dir.file(QStringLiteral("Price.txt")), discount, margin, ui);
    }
    // Joins lines with CRLF and encodes them as Windows-1251, with no byte order mark.
    QByteArray ansi(const QStringList &lines) { return text::encode(text::joinCrLf(lines), Encoding::Windows1251); }
    int count() { return ws->db().scalar(QStringLiteral("SELECT count(*) FROM price")).toInt(); }
    QVariant column(const QString &code, const char *col)
    {
        // The column name is put in the SQL text in double quotes so names like "limit" work, and
        // the code is bound as a parameter.
        return ws->db().scalar(QStringLiteral("SELECT \"%1\" FROM price WHERE code=:c").arg(QLatin1String(col)),
                               {{QStringLiteral("c"), code}});
    }

    TempDataDir dir;
    std::unique_ptr<Workspace> ws;
    RecordingInteraction ui;
};

}  // namespace

TEST(PriceArchive, NamesFollowThePriceCategory)
{
    const struct {
        int number;
        const char *name;
    } cases[] = {{0, "PriceOb.abf"}, {1, "PriceMax.abf"}, {2, "PriceMin.abf"}, {3, "Price2.abf"},
                 {9, "Price8.abf"},  {10, "Price11.abf"}, {11, "Price12.abf"}};
    for (const auto &c : cases)
        EXPECT_EQ(price::archiveName(c.number), QString::fromLatin1(c.name)) << c.number;
}

TEST(PriceArchive, ReceiptIsNamedAfterTheClientAndItsBranch)
{
    // A null, empty or zero branch leaves the client code alone; branch 2 adds "_2".
    EXPECT_EQ(price::receiptName("12345", QVariant()), QStringLiteral("12345"));
    EXPECT_EQ(price::receiptName("12345", QVariant(QStringLiteral(""))), QStringLiteral("12345"));
    EXPECT_EQ(price::receiptName("12345", QVariant(0)), QStringLiteral("12345"));
    EXPECT_EQ(price::receiptName("12345", QVariant(2)), QStringLiteral("12345_2"));
}

TEST(PriceArchive, InflatesAndRefusesATruncatedArchive)
{
    TempDataDir dir;
    QByteArray content;
    // 5000 lines give an archive large enough that cutting it in half breaks the compressed stream
    // partway through.
    for (int i = 0; i < 5000; ++i)
        content += line("Товар " + QString::number(i), QString::number(i), "1.00").toUtf8() + "\r\n";
    const QByteArray packed = price::DeflateBytes(content);
    dir.write(QStringLiteral("Price.abs"), packed);
    price::InflateFile(dir.file(QStringLiteral("Price.abs")), dir.file(QStringLiteral("Price.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("Price.txt")), content);

    dir.write(QStringLiteral("Short.abs"), packed.left(packed.size() / 2));
    // A truncated archive throws AppError and leaves no partial Price.txt behind.
    EXPECT_THROW(price::InflateFile(dir.file(QStringLiteral("Short.abs")), dir.file(QStringLiteral("Short.txt"))),
                 AppError);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Short.txt"))));

    dir.write(QStringLiteral("Bad.abs"), "this is not zlib at all");
    EXPECT_THROW(price::InflateFile(dir.file(QStringLiteral("Bad.abs")), dir.file(QStringLiteral("Bad.txt"))),
                 AppError);
}

TEST(PriceArchive, RoundUpPrice)
{
    // Any fraction rounds up to the next whole number; whole numbers and zero stay as they are.
    EXPECT_EQ(price::RoundUpPrice(12.51), 13);
    EXPECT_EQ(price::RoundUpPrice(10.0), 10);
    EXPECT_EQ(price::RoundUpPrice(0.01), 1);
    EXPECT_EQ(price::RoundUpPrice(0), 0);
}

TEST(PriceArithmetic, DiscountAndPharmacyMargin)
{
    const struct {
        const char *field;
        double discount, margin;
        // pricebs is the price as read, before discount and margin.
        double pricebs;
        const char *price;
        const char *inPharmacy;  // nullptr: none
    } cases[] = {
        {"100.00", 5, -1, 100, "105,00", nullptr},
        {"10.01", 0, 25, 10.01, "10,01", "13,00"},  // 12,5125 -> 12,51 -> 13
        {"8.00", 0, 25, 8, "8,00", "10,00"},
        {"200", -10, -1, 200, "180,00", nullptr},
        {"99.99", 0, 0, 99.99, "99,99", "100,00"},
        {"0.125", 0, -1, 0.125, "0,13", nullptr},
        // Seven significant digits would cut the kopecks from here on.
        {"123456.78", 0, -1, 123456.78, "123456,78", nullptr},
        {"1234567.89", 0, -1, 1234567.89, "1234567,89", nullptr},
        {"99999.99", 10, 10, 99999.99, "109999,99", "121000,00"},  // 120999,989 -> 120999,99 -> up
        {"100000.01", -5, -1, 100000.01, "95000,01", nullptr},
    };
    for (const auto &c : cases) {
        const auto p = price::linePrices(QString::fromLatin1(c.field), c.discount, c.margin);
        ASSERT_TRUE(p.has_value()) << c.field;
        EXPECT_DOUBLE_EQ(p->pricebs, c.pricebs) << c.field;
        EXPECT_EQ(p->price, QString::fromLatin1(c.price)) << c.field;
        EXPECT_EQ(p->inPharmacy.has_value(), c.inPharmacy != nullptr) << c.field;
        if (c.inPharmacy) {
            EXPECT_EQ(*p->inPharmacy, QString::fromLatin1(c.inPharmacy)) << c.field;
        }
    }
    const struct {
        const char *field;
        double discount, margin;
    } bad[] = {
        {"", 0, -1},
        {"abc", 0, -1},
        {"1.2.3", 0, -1},
        {"12р", 0, -1},
        // Too large to print as a price and read back, with the discount or the margin.
        {"1e308", 5, -1},
        {"1e60", 0, -1},
        {"1e56", 0, 1000},
    };
    // Text that is not a plain number, or a value too large to print and read back once the
    // discount or margin is applied, gives no prices at all.
    for (const auto &c : bad)
        EXPECT_FALSE(price::linePrices(QString::fromUtf8(c.field), c.discount, c.margin).has_value()) << c.field;
}

TEST_F(PriceFileImportTest, EveryFieldLandsInItsColumn)
{
    const QString l = QStringList{"Аспирин таб. 500мг №10",
                                  "000123",
                                  "уп",
                                  "01.02.2028",
                                  "Байер'' АГ",
                                  "15",
                                  "100.00",
                                  "20",
                                  "!",
                                  "True",
                                  "2",
                                  "3",
                                  "ALT-1",
                                  "инфо",
                                  "акция",
                                  "4601234567890",
                                  "+2+8"}
                          .join(';');
    // One line with a 5% discount and no margin imports as one row.
    EXPECT_EQ(import(ansi({l}), 5, -1), 1);
    const struct {
        const char *column;
        QVariant value;
    } expected[] = {
        {"code", "000123"},
        {"name", "Аспирин таб. 500мг №10"},
        {"producer", "Байер АГ"},
        {"price", "105,00"},
        {"ExpirationDate", "01.02.2028"},
        {"pack", "уп"},
        {"balance", "15"},
        {"prepacking", "20"},
        {"prn", "!"},
        {"jv", 1},
        {"limit", "2"},
        {"gr", "3"},
        {"pricebs", 100.0},
        {"dag", "ALT-1"},
        {"dopinfo", "инфо"},
        {"stock", "акция"},
        {"EAN", "4601234567890"},
        {"Cold", "+2+8"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(column("000123", e.column).toString(), e.value.toString()) << e.column;
    // With a margin of -1 the pharmacy price column stays NULL.
    EXPECT_TRUE(column("000123", "price_in_pharmacy").isNull());
}

TEST_F(PriceFileImportTest, EncodingsByByteOrderMark)
{
    const QString l = line("Валидол", "7", "12.50", "Фармстандарт");
    // The same line as ANSI with no mark, as UTF-8 with its byte order mark, and as UTF-16LE with
    // its mark must all read back the same Cyrillic text.
    const QByteArray encodings[] = {
        ansi({l}),
        QByteArray("\xEF\xBB\xBF") + text::joinCrLf({l}).toUtf8(),
        QByteArray("\xFF\xFE") + text::encode(text::joinCrLf({l}), Encoding::Utf16LE),
    };
    for (const QByteArray &bytes : encodings) {
        import(bytes);
        EXPECT_EQ(column("7", "name").toString(), QStringLiteral("Валидол"));
        EXPECT_EQ(column("7", "producer").toString(), QStringLiteral("Фармстандарт"));
    }
}

TEST_F(PriceFileImportTest, EmptyFileLeavesAnEmptyPriceList)
{
    import(ansi({line("A", "1", "1.00")}));
    // An empty file imports 0 lines and empties the table that held one row.
    EXPECT_EQ(import(QByteArray()), 0);
    EXPECT_EQ(count(), 0);
    // The table is still created in its current shape, Cold column included.
    EXPECT_TRUE(ws->db().hasColumn(QStringLiteral("price"), QStringLiteral("Cold")));
}

TEST_F(PriceFileImportTest, ABadLineLeavesThePreviousPriceListComplete)
{
    import(ansi({line("Старый 1", "1", "1.00"), line("Старый 2", "2", "2.00")}));
    const struct {
        const char *what;
        QString badLine;
        const char *mentions;
    } cases[] = {
        {"short line", "Короткая;3;уп", "строка 2"},
        {"price not a number", line("Плохая цена", "3", "12,3a"), "строка 2"},
        {"price beyond any printed price", line("Огромная цена", "3", "1e300"), "строка 2"},
    };
    for (const auto &c : cases) {
        try {
            import(ansi({line("Новый 1", "10", "1.00"), c.badLine, line("Новый 3", "11", "1.00")}));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions))) << e.message().toStdString();
        }
        // After every failed import the two old rows are still there, unchanged.
        EXPECT_EQ(count(), 2) << c.what;
        EXPECT_EQ(column("1", "name").toString(), QStringLiteral("Старый 1")) << c.what;
    }
}

TEST_F(PriceFileImportTest, AFileFromAnOlderTableShapeIsReplacedByTheCurrentShape)
{
    // A price table with only two columns stands for an older shape; the import replaces it with
    // the current one.
    ws->db().exec(QStringLiteral("DROP TABLE price"));
    ws->db().exec(QStringLiteral("CREATE TABLE price (code char(20), name char(250))"));
    // The empty middle line is skipped, so 2 rows are imported.
    EXPECT_EQ(import(ansi({line("A", "1", "1.00"), "", line("B", "2", "2.00")}), 0, 25), 2);
    // 2.00 with a 25% margin is 2.5, which rounds up to 3,00.
    EXPECT_EQ(column("2", "price_in_pharmacy").toString(), QStringLiteral("3,00"));
    // The 10 comes from the line's prepacking field, now stored in the new shape's column.
    EXPECT_EQ(column("2", "prepacking").toString(), QStringLiteral("10"));
}
