/*
 * Tests quick import of an order file into ordernow. It covers text lines of the form
 * "code;quantity", .xls and .xlsx workbooks with the alternative code in column A and the quantity
 * in column C, and DBF tables with a code field and a quantity field. Each Fixture seeds three
 * goods, fixes the clock and runs quickImport against its own database, then reads ordernow back
 * as code|quantity|summ lines. Workbooks and tables are written here with minizip or the export's
 * XlsWriter and DbfWriter, or copied from writers' fixtures. The tests check what is added or
 * reported missing, when the order date is stamped and the file deleted, and which errors bad
 * input raises.
 */
#include "ImportFixture.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "db/ConfigRow.h"
#include "export/DbfWriter.h"
#include "export/XlsWriter.h"
#include "orders/OrderSheet.h"
#include "orders/QuickImport.h"
#include "support/RecordingInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <zip.h>

using namespace orders;

namespace {

// 101 and 102 cost 12,50 and 3,00, so quantities 2, 3 and 4 give summs 25, 37.5 and 12. The price
// of 103 cannot be read, so an import that names it fails. A-101 to A-103 are the alternative
// codes matched in spreadsheets and in the DAG field.
const std::vector<Goods> kGoods{
    {"101", "Аспирин табл. 500мг №10", "4600000000011", "12,50", "A-101"},
    {"102", "Анальгин табл. 500мг №10", "4600000000028", "3,00", "A-102"},
    {"103", "Бинт стерильный 7х14", "4600000000035", "нет цены", "A-103"},
};

// Stamped into the config as 2026-03-02 and 09:07:09, and reported as 02.03.2026 and 9:07:09.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 7, 9));

struct Fixture : ImportFixture {
    Fixture() : ImportFixture(kGoods) {}
    RecordingInteraction ui;
    FixedClock clock{kNow};

    QuickImportResult run(const QString &path) { return quickImport(db(), path, clock, ui); }
    // As the expected lists show, rows() joins each row's fields with '|', in insertion order.
    QStringList order() { return rows(QStringLiteral("SELECT code, quantity, summ FROM ordernow ORDER BY rowid")); }
};

// A minimal .xlsx written here: shared strings, inline strings, numbers.
// Two sheets; the workbook opens on the second (activeTab 1).
void writeXlsx(const QString &path, const QByteArray &sheetXml, const QByteArray &sharedStrings)
{
    const QList<QPair<const char *, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
         "<sheet name=\"Пусто\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Заказ\" sheetId=\"2\" r:id=\"rId2\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A-102</t></is></c><c r=\"C2\"><v>99</v></c></row>"
         "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml", sheetXml},
        {"xl/sharedStrings.xml", sharedStrings},
    };
    // On failure, an ASSERT in this void helper returns from the helper and fails the test.
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, bytes] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        // Each entry is closed before the next one is opened.
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Expected reading: A2 is shared 3 (A-101) with 2, and row 3 is shared 4 (A-102, in two runs) with
// shared 6 ("4"). Row 5 (Z-999) is missing, and row 6 is A-101 with an inline "3". This gives
// 101|2|25, 102|4|12 and 101|3|37.5; the heading row is not counted among the missing.
QByteArray orderSheetXml()
{
    // Row 1 a heading; A the alternative code, C the quantity: a number, a
    // number as text (shared), an inline string; an unknown code; an empty row.
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
           "t=\"s\"><v>2</v></c></row>"
           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"C2\"><v>2</v></c></row>"
           "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>4</v></c><c r=\"B3\" t=\"s\"><v>5</v></c><c r=\"C3\" "
           "t=\"s\"><v>6</v></c></row>"
           "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>Z-999</t></is></c><c r=\"C5\"><v>1</v></c></row>"
           "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>A-101</t></is></c><c r=\"C6\" "
           "t=\"inlineStr\"><is><t>3</t></is></c></row>"
           "</sheetData></worksheet>";
}

// Indices 0 to 6 used by t="s" cells: Код, Наименование, Количество, A-101, A-102 in two runs,
// Анальгин, 4.
QByteArray sharedStringsXml()
{
    return "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<si><t>Код</t></si><si><t>Наименование</t></si><si><t>Количество</t></si><si><t>A-101</t></si>"
           "<si><r><t>A-</t></r><r><t>102</t></r></si><si><t>Анальгин</t></si><si><t>4</t></si></sst>";
}

// A heading, A-101 ×2 and an unknown code, then 300 rows with a cell in the
// last column (XFD) written as `farCell` (its attributes and end).
QByteArray farRightSheetXml(const char *farCell)
{
    QByteArray xml = "<?xml version=\"1.0\"?><worksheet "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                     "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"C2\"><v>2</v></c></row>"
                     "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Z-999</t></is></c><c r=\"C3\"><v>1</v></c></row>";
    // Rows 4 to 303, 300 in all, each have one cell in column XFD, the 16384th, so the sheet's
    // extent becomes 303 rows by 16384 columns, 4,964,352 cells. The tests expect a styled empty
    // cell there to import normally and a cell with a value to fail with "лист слишком велик".
    for (int r = 4; r < 304; ++r)
        xml +=
            "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"" + farCell + "</row>";
    return xml + "</sheetData></worksheet>";
}

// Writes the workbook into its own temporary directory and returns its bytes, or empty bytes if
// the file cannot be reopened.
QByteArray xlsxBytes(const QByteArray &sheetXml)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("x.xlsx"));
    writeXlsx(path, sheetXml, sharedStringsXml());
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The .xls fixture, written by the export's BIFF8 writer: the quantity as
// a number in one file and as text in the other.
void writeXls(const QString &path, bool quantityAsNumber)
{
    exporting::Table t;
    t.columns = {{QStringLiteral("Код"), exporting::ColumnKind::Text, 20, 0},
                 {QStringLiteral("Наименование"), exporting::ColumnKind::Text, 100, 0},
                 {QStringLiteral("Количество"),
                  quantityAsNumber ? exporting::ColumnKind::Number : exporting::ColumnKind::Text, 10, 0}};
    // Gives the quantity as a double for a Number column, or as its decimal text for a Text
    // column.
    auto q = [&](int n) { return quantityAsNumber ? QVariant(double(n)) : QVariant(QString::number(n)); };
    t.rows = {{QStringLiteral("A-101"), QStringLiteral("Аспирин"), q(2)},
              {QStringLiteral("Z-999"), QStringLiteral("Нет в прайсе"), q(1)},
              {QStringLiteral("A-102"), QStringLiteral("Анальгин"), q(4)}};
    exporting::XlsWriter().write(t, path);
}

TEST(QuickImport, TextAddsTheKnownCodesStampsTheOrderAndDeletesTheFile)
{
    Fixture f;
    // This existing 101|1|12.5 line must stay first and unchanged.
    f.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES ('101', 1, 12.5)"));
    // The blank third line is neither added nor missing, so 2 are added (101, 102) and 1 is
    // missing (999).
    const QString path = f.writeText(QStringLiteral("zakaz.txt"), {"101;3", "999;5", "", "102;2"});
    const QuickImportResult r = f.run(path);
    EXPECT_EQ(r.added.size(), 2);
    EXPECT_EQ(r.missing.size(), 1);
    // A code already in the order gets a second line.
    EXPECT_EQ(f.order(), (QStringList{"101|1|12.5", "101|3|37.5", "102|2|6"}));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ConfigRow(f.db()).text(QStringLiteral("DateOfOrder")), QStringLiteral("2026-03-02"));
    EXPECT_EQ(ConfigRow(f.db()).text(QStringLiteral("TimeOfOrder")), QStringLiteral("09:07:09"));
    EXPECT_EQ(r.date, QStringLiteral("02.03.2026"));
    // The reported hour has no leading zero, unlike the stored 09:07:09.
    EXPECT_EQ(r.time, QStringLiteral("9:07:09"));
}

TEST(QuickImport, SpreadsheetsMatchTheAlternativeCodeInColumnAWithTheQuantityInC)
{
    struct Case {
        const char *what;
        std::function<void(const QString &)> write;
        const char *name;
        QStringList order;
    };
    // The .xls table has no second A-101 row, so only two lines come out.
    const QStringList xlsOrder{"101|2|25", "102|4|12"};
    const Case cases[] = {
        {"xls, quantities as numbers", [](const QString &p) { writeXls(p, true); }, "a.xls", xlsOrder},
        {"xls, quantities as text", [](const QString &p) { writeXls(p, false); }, "b.xls", xlsOrder},
        {"xlsx: the active sheet, shared and inline strings, numbers",
         [](const QString &p) { writeXlsx(p, orderSheetXml(), sharedStringsXml()); },
         "c.xlsx",
         {"101|2|25", "102|4|12", "101|3|37.5"}},
        {"xlsx named .xls: the content decides",
         [](const QString &p) { writeXlsx(p, orderSheetXml(), sharedStringsXml()); },
         "d.xls",
         {"101|2|25", "102|4|12", "101|3|37.5"}},
        {"xlsx with rows formatted out to the last column",
         [](const QString &p) { writeXlsx(p, farRightSheetXml(" s=\"1\"/>"), sharedStringsXml()); },
         "e.xlsx",
         {"101|2|25"}},
    };
    // Each case gets a fresh Fixture so that orders, config and files do not carry over. Every
    // case expects Z-999 as the single missing code and the file deleted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const QString path = f.dir().file(QString::fromLatin1(c.name));
        c.write(path);
        const QuickImportResult r = f.run(path);
        EXPECT_EQ(f.order(), c.order);
        EXPECT_EQ(r.missing.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(QuickImport, DbfByCodeOrAlternativeCode)
{
    struct Case {
        const char *codeField;
        const char *quantityField;
        const char *first;
        const char *second;
    };
    // CODE and KOD are matched against the price code, DAG against the alternative code, each
    // paired with a different quantity field name. The "nope" row between them is not found.
    const Case cases[] = {
        {"CODE", "QNT", "101", "102"}, {"KOD", "KOLVO", "101", "102"}, {"DAG", "QUANTITY", "A-101", "A-102"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codeField);
        Fixture f;
        exporting::Table t;
        t.columns = {{QString::fromLatin1(c.codeField), exporting::ColumnKind::Text, 20, 0},
                     {QStringLiteral("NAME"), exporting::ColumnKind::Text, 60, 0},
                     {QString::fromLatin1(c.quantityField), exporting::ColumnKind::Number, 7, 0}};
        t.rows = {{QString::fromLatin1(c.first), QStringLiteral("Аспирин"), 2.0},
                  {QStringLiteral("nope"), QStringLiteral("Нет"), 1.0},
                  {QString::fromLatin1(c.second), QStringLiteral("Анальгин"), 4.0}};
        const QString path = f.dir().file(QStringLiteral("order.dbf"));
        exporting::DbfWriter(Encoding::Cp866).write(t, path);
        f.run(path);
        EXPECT_EQ(f.order(), (QStringList{"101|2|25", "102|4|12"}));
    }
}

TEST(QuickImport, ABadLineOrFileImportsNothingAndKeepsTheFile)
{
    struct Case {
        const char *what;
        const char *name;
        // Empty: a DBF without the fields; "fixture:NAME": a writers' fixture;
        // "fixture-cut:NAME": one without its last 40 bytes.
        QByteArray bytes;
        const char *message;
    };
    // Eight header bytes followed by 600 filler bytes make the damaged compound file.
    const QByteArray compoundHead("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const Case cases[] = {
        {"a quantity that is not a whole number", "a.txt", "101;3\r\n102;2,5\r\n", "Строка 2: количество \"2,5\""},
        {"no quantity", "b.txt", "101;3\r\n102\r\n", "Строка 2: количество \"\""},
        {"a price that cannot be read", "c.txt", "101;3\r\n103;1\r\n", "Строка 2: цена \"нет цены\""},
        {"a damaged compound file", "e.xls", compoundHead + QByteArray(600, '\x07'), "Не удалось прочитать файл e.xls"},
        {"a cut-off zip", "f.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'),
         "Не удалось прочитать файл f.xlsx"},
        {"text in the last column of many rows", "w.xlsx", xlsxBytes(farRightSheetXml("><v>1</v></c>")),
         "Не удалось прочитать файл w.xlsx: лист слишком велик"},
        {"a DBF without the fields", "h.dbf", {}, "В таблице h.dbf нет поля кода"},
        {"a Visual FoxPro date-time quantity", "i.dbf", "fixture:foxpro_datetime.dbf",
         "Поле KOL (тип T) таблицы i.dbf не читается"},
        {"a DBF header promising more records than the file holds", "j.dbf", "fixture-cut:dbase3.dbf",
         "Не удалось прочитать файл j.dbf: таблица DBF повреждена"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const QString path = f.dir().file(QString::fromLatin1(c.name));
        // Empty bytes select a DBF with only a NAME field, and so no code field.
        if (c.bytes.isEmpty()) {
            exporting::Table t;
            t.columns = {{QStringLiteral("NAME"), exporting::ColumnKind::Text, 20, 0}};
            t.rows = {{QStringLiteral("x")}};
            exporting::DbfWriter(Encoding::Windows1251).write(t, path);
        } else if (c.bytes.startsWith("fixture:")) {
            f.copy(c.bytes.mid(8).constData(), QString::fromLatin1(c.name));
        } else if (c.bytes.startsWith("fixture-cut:")) {
            QFile in(writersFixture(c.bytes.mid(12).constData()));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            f.dir().write(QString::fromLatin1(c.name), in.readAll().chopped(40));
        } else {
            f.dir().write(QString::fromLatin1(c.name), c.bytes);
        }
        // Reaching the next line means quickImport returned without throwing.
        try {
            f.run(path);
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // After the error the order, the order date and the file are all left as they were.
        EXPECT_TRUE(f.order().isEmpty());
        EXPECT_TRUE(ConfigRow(f.db()).isNull(QStringLiteral("DateOfOrder")));
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

// Whatever the file is called and whichever format the settings name, its
// content decides how it is read: a workbook by its first bytes, a DBF by a
// header that holds together, anything else as text.
TEST(QuickImport, TheContentChoosesTheReader)
{
    struct Case {
        const char *what;
        const char *fixture;  // a writers' fixture, or nullptr for the text below
        const char *name;
        ImportType format;
    };
    const Case cases[] = {
        {"xlwt's workbook", "xlwt.xls", "zakaz.xls", ImportType::Excel},
        {"xlwt's workbook named .txt", "xlwt.xls", "zakaz.txt", ImportType::Excel},
        {"openpyxl's workbook", "openpyxl.xlsx", "zakaz.xlsx", ImportType::Excel},
        {"openpyxl's workbook without an extension", "openpyxl.xlsx", "zakaz", ImportType::Excel},
        {"dBase III, N(12,3) quantities like 2.000", "dbase3.dbf", "zakaz.dbf", ImportType::Dbf},
        {"dBase III named .txt", "dbase3.dbf", "zakaz.txt", ImportType::Dbf},
        {"FoxPro 2 with a memo field", "foxpro2_memo.dbf", "zakaz.dbf", ImportType::Dbf},
        {"Visual FoxPro, integer quantities", "foxpro_int.dbf", "zakaz.dbf", ImportType::Dbf},
        {"Visual FoxPro, currency quantities", "foxpro_currency.dbf", "zakaz.dbf", ImportType::Dbf},
        {"text named .xls", nullptr, "zakaz.xls", ImportType::Text},
        {"text named .dbf", nullptr, "zakaz.dbf", ImportType::Text},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const QString name = QString::fromLatin1(c.name);
        // Text cases write "101;2", "999;1" and "102;4" under a name that suggests another format;
        // fixtures are copied under the given name.
        const QString path = c.fixture ? f.copy(c.fixture, name) : f.writeText(name, {"101;2", "999;1", "102;4"});
        const QuickImportResult r = f.run(path);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(f.order(), (QStringList{"101|2|25", "102|4|12"}));
        ASSERT_EQ(r.missing.size(), 1);
        // Only the ending of the key is checked, so anything else a reader puts into it is not
        // compared.
        EXPECT_TRUE(r.missing[0].key.endsWith(QLatin1String("999")));
        EXPECT_TRUE(r.fileDeleted);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(QuickImport, AFileOfWhichNothingIsFoundStaysAndChangesNothing)
{
    struct Case {
        const char *what;
        const char *name;
        QByteArray bytes;
        int missing;
    };
    // The first case has two unknown codes. The non-table .dbf is read as text, and its single
    // line is not found. The empty file gives no missing lines at all.
    const Case cases[] = {
        {"codes of another price list", "zakaz.txt", "901;3\r\n902;1\r\n", 2},
        {"a file that is no table, named .dbf", "zakaz.dbf", "hello, world, this is not a table at all", 1},
        {"an empty file", "zakaz.txt", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.dir().write(QString::fromLatin1(c.name), c.bytes);
        const QString path = f.dir().file(QString::fromLatin1(c.name));
        const QuickImportResult r = f.run(path);
        EXPECT_TRUE(r.added.isEmpty());
        EXPECT_EQ(r.missing.size(), c.missing);
        EXPECT_FALSE(r.fileDeleted);
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(f.order().isEmpty());
        EXPECT_TRUE(ConfigRow(f.db()).isNull(QStringLiteral("DateOfOrder")));
        EXPECT_EQ(quickImportHeadline(r),
                  QStringLiteral("Ни одна строка заявки не найдена в прайс-листе: файл не удалён"));
    }
}

TEST(QuickImport, TheReportListsWhatWasAddedAndWhatWasNotFound)
{
    Fixture f;
    const QuickImportResult r = f.run(f.writeText(QStringLiteral("zakaz.txt"), {"101;3", "999;5", "", "102;2"}));
    const QStringList expected{
        "Импорт заявки из файла zakaz.txt от 02.03.2026 в 9:07:09",
        "Заявка импортированна!!!",
        "Добавлено в заказ: 2",
        "  Строка 1: код 101, Аспирин табл. 500мг №10, количество 3",
        "  Строка 4: код 102, Анальгин табл. 500мг №10, количество 2",
        "Не найдено в прайс-листе: 1",
        "  Строка 2: код 999, количество 5",
    };
    EXPECT_EQ(quickImportReport(r), expected);
    const QString saved = f.dir().file(QStringLiteral("отчёт.txt"));
    saveQuickImportReport(r, saved);
    // The saved report starts with a UTF-8 byte order mark and joins its lines with CRLF.
    EXPECT_EQ(f.dir().read(QStringLiteral("отчёт.txt")), "\xEF\xBB\xBF" + text::joinCrLf(expected).toUtf8());
    // Saving into a folder that does not exist throws AppError.
    EXPECT_THROW(saveQuickImportReport(r, f.dir().file(QStringLiteral("нет/отчёт.txt"))), AppError);
}

// Programs writing fixed-width columns pad the code; the goods are the same.
TEST(QuickImport, TextCodesPaddedWithBlanksAreFound)
{
    Fixture f;
    // Blanks and a tab around the code are trimmed, and the missing key is reported trimmed as
    // 999.
    const QuickImportResult r = f.run(f.writeText(QStringLiteral("zakaz.txt"), {" 101;3", "102 \t;2", "  999 ;1"}));
    EXPECT_EQ(f.order(), (QStringList{"101|3|37.5", "102|2|6"}));
    ASSERT_EQ(r.missing.size(), 1);
    EXPECT_EQ(r.missing[0].key, QStringLiteral("999"));
}

// A file that cannot be deleted (still open elsewhere) would add its lines a
// second time when imported again: the headline says so.
TEST(QuickImport, AnImportedFileThatStaysIsNamed)
{
    Fixture f;
    QDir(f.dir().path()).mkdir(QStringLiteral("locked"));
    const QString locked = f.dir().file(QStringLiteral("locked"));
    const QString path = f.writeText(QStringLiteral("locked/zakaz.txt"), {"101;3"});
    // chattr +i makes the directory immutable, so the file in it cannot be removed. Any non-zero
    // result from QProcess::execute, including a failure to start, skips the test.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) != 0)
        GTEST_SKIP() << "chattr +i is not available here: no way to make a file undeletable";
    // Declared after f, it is destroyed first and clears the flag before f is destroyed.
    struct Unlock {
        QString dir;
        ~Unlock() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir}); }
    } unlock{locked};
    const QuickImportResult r = f.run(path);
    // The line is still added; only the deletion fails.
    EXPECT_EQ(f.order(), (QStringList{"101|3|37.5"}));
    EXPECT_FALSE(r.fileDeleted);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(quickImportHeadline(r), QStringLiteral("Заявка импортированна!!! Но файл zakaz.txt удалить не удалось: "
                                                     "не импортируйте его ещё раз, иначе его строки попадут в заказ "
                                                     "повторно."));
}

TEST(OrderSheet, XlsxCellsLandInTheirColumns)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("s.xlsx"));
    writeXlsx(path, orderSheetXml(), sharedStringsXml());
    // readXlsx reads the active second sheet into zero-based rows and columns that keep sheet
    // positions. Sheet row 4, absent from the XML, is therefore index 3 and empty.
    const OrderSheet s = readXlsx(path);
    EXPECT_EQ(s.cell(0, 2), QStringLiteral("Количество"));
    EXPECT_EQ(s.cell(2, 0), QStringLiteral("A-102"));  // rich text in runs
    EXPECT_EQ(s.cell(2, 1), QStringLiteral("Анальгин"));
    EXPECT_EQ(s.cell(3, 0), QString());  // row 4 is missing
    EXPECT_EQ(s.cell(4, 0), QStringLiteral("Z-999"));
}

}  // namespace
