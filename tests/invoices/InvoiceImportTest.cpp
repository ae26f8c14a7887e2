/*
 * Runs invoice import end to end against a workspace database kept in a temporary directory. Each
 * case writes invoice bytes to a file, runs ImportInvoiceFile with a recording interaction, and
 * reads the BillList, Bills and margin tables back with SQL. Parameterized suites cover per-field
 * conversions, code pages and line endings, whole-ruble totals, repeat downloads and broken files.
 * Repeat-download and bad-file cases snapshot all three tables first, so they can require the
 * database to be unchanged afterwards. The recording interaction supplies scripted answers to the
 * "Заменить?" question and keeps every question put, so cases can check what was asked.
 */
#include "InvoiceText.h"
#include "core/AppError.h"
#include "db/Database.h"
#include "invoices/InvoiceImport.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using invoices::ImportInvoiceFile;

namespace {

// Each test gets a fresh temporary directory and workspace, so every case starts from an empty
// database.
class InvoiceImportTest : public ::testing::Test {
protected:
    // The workspace opens over the temporary directory's path, so `dir` must already exist when
    // this runs; the field declaration order below guarantees that.
    InvoiceImportTest() : ws(dir.path(), QRect(0, 0, 1000, 600)) {}

    Database &db() { return ws.db(); }
    // Every call writes under the same default name unless a case passes another one, so a later
    // import overwrites the earlier file on disk. The stored invoices stay in the database.
    invoices::ImportedInvoice import(const QByteArray &bytes, const QString &name = QStringLiteral("N1.12345"))
    {
        dir.write(name, bytes);
        // Exceptions from the import reach the caller unchanged; BadFileTest relies on this to
        // catch AppError.
        return ImportInvoiceFile(db(), dir.file(name), ui);
    }
    // Returns only what Database::scalar yields for the query, which the cases use for single
    // counts or values.
    QVariant value(const QString &sql) { return db().scalar(sql); }
    // Collects the first column of every result row as text, in the query's own order, so cases
    // add ORDER BY when order matters.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Every row of the three invoice tables, for comparing before and after.
    QStringList dump()
    {
        QStringList out;
        // Rows are ordered by rowid and prefixed with their table name, so a deleted, added,
        // reordered or edited row in any of the three tables changes the list.
        for (const char *table : {"BillList", "Bills", "margin"}) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList row{QLatin1String(table)};
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // Declared before `ws` because members are built in declaration order, and the workspace
    // constructor reads `dir.path()`.
    TempDataDir dir;
    Workspace ws;
    // Scripted answers go into `answers` before an import; afterwards `questions` holds every
    // question the import asked.
    RecordingInteraction ui;
};

// ---- Field conversions: one field of one line, and the column it lands in.

struct Conversion {
    // Doubles as the generated test name and as the printed parameter.
    const char *label;
    // Index into InvoiceLine::f, the zero-based TAB-separated field of the line.
    int field;
    const char *text;
    const char *column;
    // A null QVariant means the column must hold SQL NULL; a double is compared with
    // EXPECT_DOUBLE_EQ; anything else is compared as text.
    QVariant stored;
};

// googletest picks up this overload to print a parameter in failure output, so a failing case
// shows its label rather than raw bytes.
void PrintTo(const Conversion &c, std::ostream *os)
{
    *os << c.label;
}

class FieldConversionTest : public InvoiceImportTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(FieldConversionTest, StoresTheFieldAsTheColumnNeedsIt)
{
    const Conversion &c = GetParam();
    import(InvoiceFile({InvoiceLine("Д-1", "100").set(c.field, QString::fromUtf8(c.text))}));
    const QVariant v = value(QStringLiteral("SELECT %1 FROM Bills").arg(QLatin1String(c.column)));
    // The branch follows the type of the expected value. For example, the empty registered price
    // expects NULL, while a blank " " VAT amount expects the number 0.0, not NULL.
    if (c.stored.isNull())
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    else if (c.stored.typeId() == QMetaType::Double)
        EXPECT_DOUBLE_EQ(v.toDouble(), c.stored.toDouble());
    else
        EXPECT_EQ(v.toString(), c.stored.toString());
}

// The cases show that prices accept both a point and a comma, and that blank VAT amounts and sums
// become 0. Apostrophes are removed from the maker name. "jnvl" is 1 only for exactly "1", so
// "True" and " 1" give 0. Full dd.MM.yyyy dates are stored as ISO, while an expiry such as
// "06.2027" is stored as written.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldConversionTest,
    ::testing::Values(
        Conversion{"PriceWithPoint", 5, "105.50", "price", 105.5},
        Conversion{"PriceWithComma", 5, "105,50", "price", 105.5},
        Conversion{"SumWithPoint", 7, "1234.56", "summ", 1234.56}, Conversion{"QuantityWhole", 6, "12", "quantity", 12},
        Conversion{"RegisteredPrice", 12, "92.40", "gosprice", 92.4},
        Conversion{"RegisteredPriceEmptyIsNone", 12, "", "gosprice", QVariant()},
        Conversion{"MakerPriceWithVat", 14, "95.10", "PriceManufacturerNDS", 95.1},
        Conversion{"MakerPriceWithoutVat", 15, "86.45", "PriceManufacturer", 86.45},
        Conversion{"SupplierPriceWithoutVat", 16, "95.45", "PriceProducer", 95.45},
        Conversion{"Vat10Amount", 18, "19.09", "nds10", 19.09}, Conversion{"Vat10AmountBlank", 18, " ", "nds10", 0.0},
        Conversion{"Vat10SumBlank", 19, " ", "SumWithNDS10", 0.0},
        Conversion{"StandardVatAmountBlank", 20, " ", "nds18", 0.0},
        Conversion{"StandardVatAmount", 20, "37.87", "nds18", 37.87},
        Conversion{"StandardVatSum", 21, "172.13", "SumWithNDS18", 172.13},
        Conversion{"ZeroRateSumBlank", 22, " ", "summ0", 0.0}, Conversion{"VatRate22", 17, "22", "nds", 22},
        Conversion{"VatRate20", 17, "20", "nds", 20}, Conversion{"VatRate10", 17, "10", "nds", 10},
        Conversion{"ApostrophesOut", 4, "O'Neil L'Oreal (Франция)", "manufacturer", "ONeil LOreal (Франция)"},
        Conversion{"VitalOne", 13, "1", "jnvl", 1}, Conversion{"VitalZero", 13, "0", "jnvl", 0},
        Conversion{"VitalEmpty", 13, "", "jnvl", 0}, Conversion{"VitalTrueIsNotOne", 13, "True", "jnvl", 0},
        Conversion{"VitalBlankOneIsNotOne", 13, " 1", "jnvl", 0},
        Conversion{"InvoiceDateIso", 2, "05.03.2024", "data", "2024-03-05"},
        Conversion{"ExpiryDateIso", 8, "01.06.2027", "ExpirationDate", "2027-06-01"},
        Conversion{"ExpiryNotADateAsWritten", 8, "06.2027", "ExpirationDate", "06.2027"},
        Conversion{"Country", 30, "Германия", "country", "Германия"},
        Conversion{"Customs", 23, "10130010/150126/0012345/1", "gtd", "10130010/150126/0012345/1"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(InvoiceImportTest, EveryLineGetsItsNumberOnePriceTagAndAnEmptyPricingRow)
{
    // Product 100 in two series.
    import(InvoiceFile(
        {InvoiceLine("Д-1", "100").set(10, "A"), InvoiceLine("Д-1", "200"), InvoiceLine("Д-1", "100").set(10, "B")}));
    EXPECT_EQ(column("SELECT nline || '|' || code || '|' || serial || '|' || cennik_counts FROM Bills ORDER BY nline"),
              (QStringList{"1|100|A|1", "2|200|A123456|1", "3|100|B|1"}));
    EXPECT_EQ(column("SELECT doc || '|' || nline || '|' || code FROM margin ORDER BY nline"),
              (QStringList{"Д-1|1|100", "Д-1|2|200", "Д-1|3|100"}));
    // Each imported line also gets its margin row, with every pricing column left NULL until the
    // invoice is priced.
    EXPECT_EQ(value("SELECT count(*) FROM margin WHERE margin IS NULL AND percent IS NULL AND price IS NULL "
                    "AND profit IS NULL AND income IS NULL")
                  .toInt(),
              3);
}

// ---- Code pages and line endings.

struct FileShape {
    const char *label;
    // Selects the code page that text::encode uses for the line text.
    Encoding encoding;
    // Prepended as raw bytes before the encoded text; empty for the Windows-1251 cases.
    QByteArray bom;
    // Written after each line, the last one included, so a trailing terminator must not count as
    // an extra line.
    const char *lineEnd;
};

void PrintTo(const FileShape &s, std::ostream *os)
{
    *os << s.label;
}

class FileShapeTest : public InvoiceImportTest, public ::testing::WithParamInterface<FileShape> {};

TEST_P(FileShapeTest, ReadsNamesAndEveryLine)
{
    const FileShape &s = GetParam();
    const QString text = InvoiceLine("Д-1", "100").set(3, "Йод р-р 5% 10мл").text() + QLatin1String(s.lineEnd)
                         + InvoiceLine("Д-1", "200").set(3, "Щётка зубная").text() + QLatin1String(s.lineEnd);
    // The line text is Cyrillic, so a wrong guess of the code page or of the line end would change
    // the stored names or the line count.
    const auto out = import(s.bom + text::encode(text, s.encoding));
    EXPECT_EQ(out.lines, 2);
    // Ordering by code puts product 100's name first, whatever order the file had.
    EXPECT_EQ(column("SELECT name FROM Bills ORDER BY code"), (QStringList{"Йод р-р 5% 10мл", "Щётка зубная"}));
    EXPECT_EQ(column("SELECT doc FROM BillList"), QStringList{"Д-1"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, FileShapeTest,
                         ::testing::Values(FileShape{"Windows1251CrLf", Encoding::Windows1251, {}, "\r\n"},
                                           FileShape{"Windows1251Lf", Encoding::Windows1251, {}, "\n"},
                                           FileShape{"Windows1251Cr", Encoding::Windows1251, {}, "\r"},
                                           FileShape{"Utf8BomCrLf", Encoding::Utf8, "\xEF\xBB\xBF", "\r\n"},
                                           FileShape{"Utf16LeBomLf", Encoding::Utf16LE, "\xFF\xFE", "\n"},
                                           FileShape{"Utf16BeBomCr", Encoding::Utf16BE, "\xFE\xFF", "\r"}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- The invoice's list row.

struct Total {
    // Each string goes into the sum field of its own line.
    std::vector<const char *> sums;
    // Expected whole-ruble total after half-to-even rounding.
    qint64 rubles;
};

void PrintTo(const Total &t, std::ostream *os)
{
    for (const char *s : t.sums)
        *os << s << ' ';
    *os << "-> " << t.rubles;
}

class InvoiceTotalTest : public InvoiceImportTest, public ::testing::WithParamInterface<Total> {};

TEST_P(InvoiceTotalTest, IsTheSumOfLinesRoundedHalfToEven)
{
    QList<InvoiceLine> lines;
    // Each line gets a distinct product code (100, 101, ...), so the lines stay separate invoice
    // lines.
    int code = 100;
    for (const char *s : GetParam().sums)
        lines << InvoiceLine("Д-1", QString::number(code++), QString::fromLatin1(s));
    // The total is checked twice: once in the value the import returns and once in the stored
    // BillList.summ.
    EXPECT_EQ(import(InvoiceFile(lines)).summ, GetParam().rubles);
    EXPECT_EQ(value("SELECT summ FROM BillList").toDouble(), double(GetParam().rubles));
}

INSTANTIATE_TEST_SUITE_P(HalfToEven, InvoiceTotalTest,
                         ::testing::Values(Total{{"100.25", "0.25"}, 100}, Total{{"101.5"}, 102},
                                           Total{{"1234.20", "0.30"}, 1234}, Total{{"1235.25", "0.25"}, 1236},
                                           Total{{"0.1", "0.2", "0.2"}, 0}, Total{{"2.5"}, 2}, Total{{"3.5"}, 4},
                                           Total{{"99.51"}, 100}, Total{{"1234.49"}, 1234}, Total{{"-0.5"}, 0},
                                           Total{{"10.005", "10.005"}, 20}));

TEST_F(InvoiceImportTest, TheListRowTakesTheHeaderFromTheLastLineAndCountsLines)
{
    const auto out = import(
        InvoiceFile({InvoiceLine("Д-7", "100").set(28, "Старый").set(29, "Филиал 1"), InvoiceLine("Д-7", "200")
                                                                                          .set(24, "Д-2/26")
                                                                                          .set(25, "10.01.2026")
                                                                                          .set(26, "06.03.2024")
                                                                                          .set(27, "до 05.04.2024")
                                                                                          .set(28, "Вельдана")
                                                                                          .set(29, "Северный")})
        + "\r\n\r\n");  // blank lines at the end are no invoice lines
    // The result carries the invoice number and the number of lines read; the two trailing blank
    // lines are not counted.
    EXPECT_EQ(out.doc, "Д-7");
    EXPECT_EQ(out.lines, 2);
    // Contract, dates, supplier and branch come from the last line, field by field. quantity is 2,
    // the count of lines, not the sum of their quantities (2+2). The invoice date is stored as
    // ISO.
    EXPECT_EQ(column("SELECT producer || '|' || filial || '|' || doc || '|' || data || '|' || quantity || '|' || "
                     "contract || '|' || DateContract || '|' || DateOfShipment || '|' || PayTime FROM BillList"),
              QStringList{"Вельдана|Северный|Д-7|2024-03-05|2|Д-2/26|2026-01-10|2024-03-06|до 05.04.2024"});
    // Bills keeps each line's own supplier field, even though the list row took the last one.
    EXPECT_EQ(column("SELECT DISTINCT producer FROM Bills ORDER BY 1"), (QStringList{"Вельдана", "Старый"}));
}

// ---- Re-publishing an invoice.

TEST_F(InvoiceImportTest, ReImportReplacesLinesPricingAndListRowOfThatInvoiceOnly)
{
    import(InvoiceFile({InvoiceLine("Д-1", "100"), InvoiceLine("Д-1", "200"), InvoiceLine("Д-1", "300")}));
    import(InvoiceFile({InvoiceLine("Д-2", "100")}), "N2.12345");
    // Simulates a priced invoice and printed tags, so the re-import must visibly reset them.
    db().exec("UPDATE margin SET margin = 10, percent = 25, price = 131.25, profit = 52.5, income = 262.5");
    db().exec("UPDATE Bills SET cennik_counts = 3");

    // The stored Д-1 is priced, so the re-import asks once before replacing it; the scripted true
    // accepts.
    ui.answers = {true};  // "Заменить?" for the priced copy
    import(InvoiceFile({InvoiceLine("Д-1", "400", "50.00"), InvoiceLine("Д-1", "200", "20.50")}));
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(column("SELECT code FROM Bills WHERE doc = 'Д-1' ORDER BY code"), (QStringList{"200", "400"}));
    EXPECT_EQ(column("SELECT code FROM margin WHERE doc = 'Д-1' ORDER BY code"), (QStringList{"200", "400"}));
    EXPECT_EQ(value("SELECT count(*) FROM margin WHERE doc = 'Д-1' AND price IS NOT NULL").toInt(), 0);
    EXPECT_EQ(column("SELECT cennik_counts FROM Bills WHERE doc = 'Д-1'"), (QStringList{"1", "1"}));
    // Д-1 now totals 50.00+20.50 = 70.5, which rounds half-to-even to 70; Д-2 keeps its single
    // default line of 210.
    EXPECT_EQ(column("SELECT doc || '|' || quantity || '|' || summ FROM BillList ORDER BY doc"),
              (QStringList{"Д-1|2|70.0", "Д-2|1|210.0"}));
    // The other invoice keeps its pricing.
    EXPECT_EQ(value("SELECT price FROM margin WHERE doc = 'Д-2'").toDouble(), 131.25);
}

// ---- The same invoice fetched again.

struct Redownload {
    const char *label;
    bool priced;                                     // the stored copy was priced
    std::function<InvoiceLine(InvoiceLine)> change;  // of the second line of the new file
    QList<bool> answers;                             // to "Заменить?"
    invoices::ImportOutcome outcome;
};

void PrintTo(const Redownload &r, std::ostream *os)
{
    *os << r.label;
}

class RedownloadTest : public InvoiceImportTest, public ::testing::WithParamInterface<Redownload> {};

TEST_P(RedownloadTest, KeepsTheStoredInvoiceUnlessItChangedAndMayBeReplaced)
{
    const Redownload &r = GetParam();
    // Kept as values so the second file can repeat the first line unchanged and vary only the
    // second one.
    const InvoiceLine first("Д-1", "100"), second("Д-1", "200");
    import(InvoiceFile({first, second}));
    // Any value other than 1 shows whether the lines were replaced (reset to 1) or kept.
    db().exec("UPDATE Bills SET cennik_counts = 4");
    if (r.priced)
        db().exec("UPDATE margin SET margin = 10, percent = 25, price = 131.25, profit = 52.5, income = 262.5");
    // Snapshot for the cases that must leave every table untouched.
    const QStringList before = dump();

    ui.answers = r.answers;
    // A different file name with the same invoice number Д-1 stands for the same invoice fetched
    // again.
    const auto out = import(InvoiceFile({first, r.change(second)}), "N1_again.12345");
    EXPECT_EQ(out.outcome, r.outcome);
    // A question is expected only when the stored copy is priced and the content differs; an
    // identical file is skipped silently even when priced.
    const bool asked = r.priced && r.outcome != invoices::ImportOutcome::AlreadyLoaded;
    EXPECT_EQ(ui.questions, asked ? QStringList{"Накладная № Д-1 от 05.03.2024 уже загружена и расценена. Заменить?"}
                                  : QStringList{});
    // Replacement drops all pricing and resets tags to 1; every other outcome must leave the
    // snapshot intact.
    if (r.outcome == invoices::ImportOutcome::Stored) {
        EXPECT_EQ(value("SELECT count(*) FROM margin WHERE price IS NOT NULL").toInt(), 0);
        EXPECT_EQ(column("SELECT DISTINCT cennik_counts FROM Bills"), QStringList{"1"});
    } else {
        EXPECT_EQ(dump(), before);
    }
}

// Leaves the second line unchanged, for the cases where the new file is identical to the stored
// one.
InvoiceLine same(InvoiceLine l)
{
    return l;
}

// An identical file gives AlreadyLoaded, priced or not. A changed priced copy asks the question:
// true gives Stored, false gives KeptStored. A changed unpriced copy is replaced without asking.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedownloadTest,
    ::testing::Values(Redownload{"SamePriced", true, same, {}, invoices::ImportOutcome::AlreadyLoaded},
                      Redownload{"SameUnpriced", false, same, {}, invoices::ImportOutcome::AlreadyLoaded},
                      Redownload{"QuantityChangedPricedReplaced",
                                 true,
                                 [](InvoiceLine l) { return l.set(6, "3"); },
                                 {true},
                                 invoices::ImportOutcome::Stored},
                      Redownload{"SeriesChangedPricedKept",
                                 true,
                                 [](InvoiceLine l) { return l.set(10, "Б-2"); },
                                 {false},
                                 invoices::ImportOutcome::KeptStored},
                      Redownload{"SupplierChangedPricedKept",
                                 true,
                                 [](InvoiceLine l) { return l.set(28, "Другой"); },
                                 {false},
                                 invoices::ImportOutcome::KeptStored},
                      Redownload{"PriceChangedUnpricedReplaced",
                                 false,
                                 [](InvoiceLine l) { return l.set(5, "106.00"); },
                                 {},
                                 invoices::ImportOutcome::Stored}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(InvoiceImportTest, AStoredInvoiceWithALineMoreOrLessIsNotTheSame)
{
    import(InvoiceFile({InvoiceLine("Д-1", "100"), InvoiceLine("Д-1", "200")}));
    // One line fewer than the stored two counts as a different invoice and replaces it; nothing is
    // priced, so no answer is needed.
    EXPECT_EQ(import(InvoiceFile({InvoiceLine("Д-1", "100")})).outcome, invoices::ImportOutcome::Stored);
    // Two lines again, but both for product 100: the line count matches, yet the content differs
    // from the stored one-line copy.
    EXPECT_EQ(import(InvoiceFile({InvoiceLine("Д-1", "100"), InvoiceLine("Д-1", "100")})).outcome,
              invoices::ImportOutcome::Stored);
    // Only the last import's two lines remain for Д-1.
    EXPECT_EQ(value("SELECT count(*) FROM Bills").toInt(), 2);
}

// ---- A bad file changes nothing, and the error says where.

struct BadFile {
    // The generated test name.
    const char *label;
    // Built lazily, per case, when the test runs.
    std::function<QByteArray()> bytes;
    const char *where;  // what the error names besides the file
};

void PrintTo(const BadFile &b, std::ostream *os)
{
    *os << b.label;
}

class BadFileTest : public InvoiceImportTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, LeavesTheDatabaseExactlyAsBefore)
{
    // An earlier copy of the same invoice, priced, and another invoice.
    import(InvoiceFile({InvoiceLine("Д-1", "100"), InvoiceLine("Д-1", "200")}));
    import(InvoiceFile({InvoiceLine("Д-2", "300")}), "N2.12345");
    // Makes the stored Д-1 priced, so a broken file must not reach the replace question or touch
    // that pricing.
    db().exec("UPDATE margin SET percent = 25, price = 131.25 WHERE doc = 'Д-1'");
    const QStringList before = dump();

    // Reaching FAIL means the broken file was accepted without an error.
    try {
        import(GetParam().bytes(), "Bad.12345");
        FAIL() << "imported";
    } catch (const AppError &e) {
        // Every error must name the file and its specific place or reason, such as a line number.
        EXPECT_TRUE(e.message().contains("Bad.12345")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().where))) << e.message().toStdString();
    }
    EXPECT_EQ(dump(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Broken, BadFileTest,
    ::testing::Values(
        BadFile{"ShortLine",
                [] {
                    InvoiceLine shortLine("Д-1", "500");
                    // Drops the last field, leaving 30 of the 31 fields.
                    shortLine.f.removeLast();
                    return InvoiceFile({InvoiceLine("Д-1", "400"), shortLine});
                },
                "строка 2"},
        BadFile{"PriceNotANumber",
                [] {
                    return InvoiceFile({InvoiceLine("Д-1", "400"), InvoiceLine("Д-1", "410"),
                                        InvoiceLine("Д-1", "420").set(5, "1O5.00")});
                },
                "строка 3"},
        BadFile{"SumNotANumber", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(7, "abc")}); }, "строка 1"},
        BadFile{"QuantityNotWhole", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(6, "2.5")}); }, "строка 1"},
        BadFile{"QuantityBeyondTheColumn", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(6, "4294967297")}); },
                "слишком велико"},
        BadFile{"SumBeyondAnExactTotal", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(7, "1e300")}); },
                "строка 1"},
        BadFile{"AbsurdSum",
                [] {
                    // 5e14 parses as a number but exceeds the one-billion-ruble limit named in the
                    // message.
                    return InvoiceFile({InvoiceLine("Д-1", "400"), InvoiceLine("Д-1", "410").set(7, "5e14")});
                },
                "строка 2: сумма «5e14» больше 1 000 000 000 рублей"},
        BadFile{"AbsurdPrice", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(5, "1000000000.01")}); },
                "цена «1000000000.01» больше"},
        BadFile{"AbsurdMakerPrice", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(15, "2e9")}); },
                "цена производителя без НДС «2e9» больше"},
        BadFile{"AbsurdVatAmount", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(20, "3000000000")}); },
                "НДС по основной ставке «3000000000» больше"},
        BadFile{
            "TwoInvoiceNumbers",
            [] {
                // The third line carries another invoice number; the message names both numbers
                // and the line.
                return InvoiceFile({InvoiceLine("Д-1", "400"), InvoiceLine("Д-1", "410"), InvoiceLine("Д-9", "420")});
            },
            "строка 3: в файле две накладные, № Д-1 и № Д-9"},
        BadFile{"VatAmountNotANumber", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(20, "н/д")}); },
                "строка 1"},
        BadFile{"InvoiceDateNotADate", [] { return InvoiceFile({InvoiceLine("Д-1", "400").set(2, "32.13.2024")}); },
                "строка 1"},
        BadFile{"Empty", [] { return QByteArray(); }, "пуст"},
        BadFile{"OnlyBlankLines", [] { return QByteArray("\r\n\r\n"); }, "пуст"}),
    [](const auto &info) { return std::string(info.param.label); });

// Read as ten-thousandths of a ruble, the cases are exact ties or near-ties. 1005000 is 100.5,
// giving 100. 1015000 is 101.5, giving 102. 1015001 is just above 101.5, giving 102. 1014999 is
// just below 101.5, giving 101. -15000 is -1.5 and -25000 is -2.5, both giving -2.
TEST(WholeRublesHalfEven, RoundsExactTies)
{
    EXPECT_EQ(invoices::WholeRublesHalfEven(1005000), 100);
    EXPECT_EQ(invoices::WholeRublesHalfEven(1015000), 102);
    EXPECT_EQ(invoices::WholeRublesHalfEven(1015001), 102);
    EXPECT_EQ(invoices::WholeRublesHalfEven(1014999), 101);
    EXPECT_EQ(invoices::WholeRublesHalfEven(-15000), -2);
    EXPECT_EQ(invoices::WholeRublesHalfEven(-25000), -2);
}

}  // namespace
