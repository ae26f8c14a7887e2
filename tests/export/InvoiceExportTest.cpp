/*
 * Exports invoice 12345 and reads the files back with readBack to check every column of every
 * line. The workspace holds two lines of that invoice and, between them, one line of another.
 * kExpected holds the text each cell must carry; the DBF and XLS cases also check which code page
 * the bytes use, and the xlsx case checks cell types. Further tests run the program's
 * invoice-export command from a separate working directory. They check that relative --out paths
 * resolve there, that bad arguments exit with 2 and failed writes with 1, and that a failure
 * leaves no file.
 */
#include "ReadBack.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "export/InvoiceExport.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace invoices;

namespace {

// "Ш" is byte 0x98 in CP866, the one byte Windows-1251 leaves undefined.
const QString kName = QStringLiteral("Шприц инъекционный 5 мл №10");

// The 25 column names in file order. Other tests index them by position, e.g. 3 is NAME and 15 is
// GNVLS.
const QStringList kColumns{"NDOC",     "DATEDOC",  "CODEPST", "NAME",   "QNT",    "NDS",   "PRICE1",
                           "PRICE1N",  "PRICE2",   "PRICE2N", "GDATE",  "FIRM",   "EAN13", "SER",
                           "SERTIF",   "GNVLS",    "REGPRC",  "NUMGTD", "SUMPAY", "nds10", "nds18",
                           "SumNDS10", "SumNDS18", "SUM0",    "DAG"};
// DBF field widths, one per kColumns entry, e.g. NAME 250 and GNVLS 15.
const QList<int> kWidths{30,  10,  20, 250, 20, 20, 20, 20, 20, 20, 10, 250, 20,
                         250, 250, 15, 15,  50, 15, 20, 20, 20, 20, 20, 20};
// Columns written as they are in the DOS formats (all others go to CP866).
const QList<int> kNotConverted{1, 2, 10, 15};

// The two lines of invoice 12345 as the file must hold them.
const QList<QStringList> kExpected{
    {"12345",
     "05.03.2024",
     "1001",
     kName,
     "10",
     "10",
     "11",
     "10",
     "12,5",
     "11,36",
     "01.12.2026",
     "Фармстандарт",
     "4601234567890",
     "АБ123",
     "РОСС RU.ФМ01.Д12345",
     "1",
     "11,2",
     "10130010/010124/0001234",
     "125",
     "1,14",
     "0",
     "125",
     "0",
     "0",
     "ALT77"},
    {"12345", "05.03.2024", "2002",       "Бинт стерильный 7х14",
     "3",     "22",         "",           "",
     "40",    "32,79",      "01.06.2027", "Навтекс",
     "",      "",           "",           "",
     "",      "",           "120",        "0",
     "21,64", "0",          "120",        "0",
     ""},
};

class InvoiceExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = ws.db();
        const QString insert = QStringLiteral(
            "INSERT INTO Bills (producer, doc, data, code, name, manufacturer, price, quantity, summ, ExpirationDate, "
            "ean, serial, certificate, gosprice, jnvl, PriceManufacturer, PriceManufacturerNDS, PriceProducer, nds, "
            "nds10, SumWithNDS10, nds18, SumWithNDS18, summ0, gtd, cennik_counts, nline) VALUES (:p, :doc, :data, "
            ":code, "
            ":name, :m, :price, :q, :summ, :exp, :ean, :ser, :cert, :gos, :jnvl, :pm, :pmn, :pp, :nds, :n10, :s10, "
            ":n18, :s18, :s0, :gtd, 1, :nline)");
        // Maps to kExpected row 0 as follows. pmn 11.0 gives PRICE1 "11". pm 10.0 gives PRICE1N
        // "10". price 12.5 gives PRICE2 "12,5". pp 11.36 gives PRICE2N "11,36". The ISO date
        // "2024-03-05" becomes "05.03.2024". Numbers are written with a decimal comma and without
        // trailing zeros.
        db.exec(insert, {{"p", "Вельдана"},
                         {"doc", "12345"},
                         {"data", "2024-03-05"},
                         {"code", "1001"},
                         {"name", kName},
                         {"m", "Фармстандарт"},
                         {"price", 12.5},
                         {"q", 10},
                         {"summ", 125.0},
                         {"exp", "2026-12-01"},
                         {"ean", "4601234567890"},
                         {"ser", "АБ123"},
                         {"cert", "РОСС RU.ФМ01.Д12345"},
                         {"gos", 11.2},
                         {"jnvl", 1},
                         {"pm", 10.0},
                         {"pmn", 11.0},
                         {"pp", 11.36},
                         {"nds", 10},
                         {"n10", 1.14},
                         {"s10", 125.0},
                         {"n18", 0.0},
                         {"s18", 0.0},
                         {"s0", 0.0},
                         {"gtd", "10130010/010124/0001234"},
                         {"nline", 1}});
        // A line of another invoice between the two: not exported.
        db.exec(insert, {{"p", "Вельдана"}, {"doc", "999"},    {"data", "2024-03-04"},
                         {"code", "1001"},  {"name", "чужая"}, {"m", ""},
                         {"price", 1.0},    {"q", 1},          {"summ", 1.0},
                         {"exp", ""},       {"ean", ""},       {"ser", ""},
                         {"cert", ""},      {"gos", 0.0},      {"jnvl", 0},
                         {"pm", 0.0},       {"pmn", 0.0},      {"pp", 0.0},
                         {"nds", 10},       {"n10", 0.0},      {"s10", 0.0},
                         {"n18", 0.0},      {"s18", 0.0},      {"s0", 0.0},
                         {"gtd", ""},       {"nline", 1}});
        // Rate 22 with its amounts in the "18" columns; an expiry kept as the
        // file gave it; prices the distributor left out.
        db.exec(insert, {{"p", "Вельдана"},
                         {"doc", "12345"},
                         {"data", "2024-03-05"},
                         {"code", "2002"},
                         {"name", "Бинт стерильный 7х14"},
                         {"m", "Навтекс"},
                         {"price", 40.0},
                         {"q", 3},
                         {"summ", 120.0},
                         {"exp", "01.06.2027"},
                         {"ean", ""},
                         {"ser", QVariant()},
                         {"cert", QVariant()},
                         {"gos", QVariant()},
                         {"jnvl", 0},
                         {"pm", QVariant()},
                         {"pmn", QVariant()},
                         {"pp", 32.79},
                         {"nds", 22},
                         {"n10", 0.0},
                         {"s10", 0.0},
                         {"n18", 21.64},
                         {"s18", 120.0},
                         {"s0", 0.0},
                         {"gtd", QVariant()},
                         {"nline", 2}});
        db.exec("INSERT INTO price (code, name, dag) VALUES ('1001', 'Шприц', 'ALT77'), ('3003', 'Другое', 'X')");
    }

    TempDataDir dir;
    Workspace ws{dir.path(), QRect(0, 0, 1200, 760)};
    RecordingInteraction ui;
};

// `encoding` is the code page the file must use; `other` is the one whose bytes must not appear.
struct FormatCase {
    ExportFormat format;
    const char *extension;
    Encoding encoding;
    Encoding other;
};

TEST_F(InvoiceExportTest, FourFormatsReadBackByIndependentReaders)
{
    const FormatCase cases[] = {{ExportFormat::DbfDos, ".dbf", Encoding::Cp866, Encoding::Windows1251},
                                {ExportFormat::XlsDos, ".xls", Encoding::Cp866, Encoding::Windows1251},
                                {ExportFormat::DbfWin, ".dbf", Encoding::Windows1251, Encoding::Cp866},
                                {ExportFormat::XlsWin, ".xls", Encoding::Windows1251, Encoding::Cp866}};
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(int(c.format));
        TempDataDir out;
        // A name typed with the format's extension, in any case, is not given it twice.
        const bool dbf = QLatin1String(c.extension) == QLatin1String(".dbf");
        // The DBF cases treat ".DBF" as their extension and keep the name "12345.DBF". The XLS
        // cases append ".xls", giving "12345.DBF.xls".
        const QString written = exportInvoice(ws.db(), "12345", c.format, out.file("12345.DBF"), ui);
        ASSERT_EQ(written, out.file(dbf ? QStringLiteral("12345.DBF") : QStringLiteral("12345.DBF.xls")))
            << ui.errors.join('|').toStdString();
        // Hidden files are listed too, so a leftover temporary file would fail this.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(written).fileName()});
        const bool dos = c.encoding == Encoding::Cp866;

        if (QLatin1String(c.extension) == QLatin1String(".dbf")) {
            const QJsonObject r = readBack("dbf", written);
            // The language driver id in the header is 38 in the DOS cases and 201 in the WIN ones.
            EXPECT_EQ(r["ldid"].toInt(), dos ? 38 : 201);
            const QJsonArray fields = r["fields"].toArray();
            ASSERT_EQ(fields.size(), kColumns.size());
            for (int i = 0; i < kColumns.size(); ++i) {
                EXPECT_EQ(fields[i]["name"].toString().toUpper(), kColumns[i].toUpper());
                EXPECT_EQ(fields[i]["type"].toString(), "C");
                EXPECT_EQ(fields[i]["width"].toInt(), kWidths[i]) << kColumns[i].toStdString();
            }
            const QJsonArray rows = r["rows"].toArray();
            ASSERT_EQ(rows.size(), 2);
            // readBack decodes DBF text by the header's code page, so both pages must yield
            // exactly kExpected.
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < kColumns.size(); ++i)
                    EXPECT_EQ(rows[row][i].toString(), kExpected[row][i]) << row << ' ' << kColumns[i].toStdString();
            // The name's bytes are those of the chosen code page.
            const QByteArray bytes = out.read(QFileInfo(written).fileName());
            // kName encodes differently in the two pages, so finding one byte form and not the
            // other proves which page was used.
            EXPECT_TRUE(bytes.contains(text::encode(kName, c.encoding)));
            EXPECT_FALSE(bytes.contains(text::encode(kName, c.other)));
        } else {
            const QJsonObject r = readBack("xls", written);
            EXPECT_EQ(r["sheets"].toArray(), QJsonArray{"Sheet 1"});
            EXPECT_EQ(r["footer"].toString(), "Page &P of &N");
            const QJsonArray rows = r["rows"].toArray();
            // One bold header row plus the two invoice lines.
            ASSERT_EQ(rows.size(), 3);
            for (int i = 0; i < kColumns.size(); ++i) {
                EXPECT_EQ(rows[0][i]["value"].toString(), kColumns[i]);
                EXPECT_TRUE(rows[0][i]["bold"].toBool());
            }
            for (int row = 0; row < 2; ++row) {
                for (int i = 0; i < kColumns.size(); ++i) {
                    const QJsonValue cell = rows[row + 1][i];
                    EXPECT_FALSE(cell["bold"].toBool());
                    const QString &want = kExpected[row][i];
                    // In the WIN case, and for DATEDOC, CODEPST, GDATE and GNVLS, the cell text
                    // equals kExpected. Otherwise the cell holds CP866 bytes that the reader takes
                    // as Windows text, so its "ansi" field is compared with the hex of the CP866
                    // encoding.
                    if (!dos || kNotConverted.contains(i))
                        EXPECT_EQ(cell["value"].toString(), want) << row << ' ' << kColumns[i].toStdString();
                    else  // read into the Windows code page, the cell gives the DOS bytes
                        EXPECT_EQ(cell["ansi"].toString(),
                                  QString::fromLatin1(text::encode(want, Encoding::Cp866).toHex()))
                            << row << ' ' << kColumns[i].toStdString();
                }
            }
        }
    }
    // `ui` is shared across all four exports, so this checks the last status and the start of the
    // progress list they left.
    EXPECT_EQ(ui.statuses.last(), "Экспортируем данные, всего 2 записей");
    EXPECT_EQ(ui.progress.mid(0, 2), (QList<int>{1, 2}));
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST_F(InvoiceExportTest, AnUnwritableDirectoryReportsTheFileAndLeavesNothing)
{
    // The directory does not exist, so writing must fail. The error names the chosen path with
    // ".dbf" appended, then ": " and a reason.
    const QString chosen = dir.file("no-such-directory/12345");
    EXPECT_TRUE(exportInvoice(ws.db(), "12345", ExportFormat::DbfWin, chosen, ui).isEmpty());
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith("Не удалось записать файл " + chosen + ".dbf: ")) << ui.errors[0].toStdString();
    // The export does not create the missing directory.
    EXPECT_FALSE(QFileInfo::exists(dir.file("no-such-directory")));
}

TEST_F(InvoiceExportTest, CommandWritesRelativeToTheCallersDirectory)
{
    TempDataDir caller;
    QDir(caller.path()).mkdir("out");
    // Runs the program with the fixture's data directory and `caller` as the working directory,
    // waiting up to 60 s. Returns the exit code and stderr.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(caller.path());
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", dir.path(), "invoice-export"} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    auto [code, err] = run({"12345", "--format", "xls-win", "--out", "out/накладная"});
    ASSERT_EQ(code, 0) << err.toStdString();
    const QJsonObject r = readBack("xls", caller.file("out/накладная.xls"));
    EXPECT_EQ(r["rows"].toArray()[1][3]["value"].toString(), kName);
    // Nothing is written under the data directory.
    EXPECT_FALSE(QFileInfo::exists(dir.file("out")));

    // "dbf" alone is not an accepted invoice format, and a missing --out is refused too; both exit
    // with 2.
    EXPECT_EQ(run({"12345", "--format", "dbf", "--out", "x"}).first, 2);
    EXPECT_EQ(run({"12345", "--format", "dbf-dos"}).first, 2);
    // A write into a missing directory exits with 1 and names the absolute path under `caller`.
    std::tie(code, err) = run({"12345", "--format", "dbf-dos", "--out", "missing/x"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("Не удалось записать файл " + caller.file("missing/x.dbf"))) << err.toStdString();

    // An invoice that is not stored writes no empty file.
    std::tie(code, err) = run({"НЕТ-1", "--format", "dbf-win", "--out", "out/none"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("Накладная НЕТ-1 не найдена")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caller.file("out/none.dbf")));
}

}  // namespace

namespace {

// The workbook, written by the command as a pharmacist runs it, read back by openpyxl.
TEST_F(InvoiceExportTest, XlsxHoldsNumbersDatesAndTextsAndTheRetailColumnsWhenAsked)
{
    ws.db().exec("INSERT INTO margin (doc, code, margin, percent, price, nline) VALUES ('12345', '1001', 2.5, 20, 15,"
                 " 1), ('12345', '2002', 8, 20, 48, 2)");
    ws.db().exec("UPDATE Bills SET cennik_counts = 3 WHERE doc = '12345' AND nline = 2");
    TempDataDir caller;
    // Unlike the earlier helper, this one puts invoice 12345 before the extra arguments.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(caller.path());
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", dir.path(), "invoice-export", "12345"} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    // Both runs write "накладная.xlsx". The retail run overwrites the first file before it is read
    // back.
    for (const bool retail : {false, true}) {
        SCOPED_TRACE(retail);
        auto [code, err] = run(QStringList{"--format", "xlsx", "--out", "накладная"}
                               + (retail ? QStringList{"--retail"} : QStringList{}));
        ASSERT_EQ(code, 0) << err.toStdString();
        const QJsonObject r = readBack("xlsx", caller.file("накладная.xlsx"));
        const QJsonArray rows = r["rows"].toArray();
        ASSERT_EQ(rows.size(), 3);
        // With --retail these four headers follow the 25 invoice columns.
        const QStringList extra{"Розница", "Наценка", "%", "КолЦенников"};
        const QStringList names = kColumns + (retail ? extra : QStringList{});
        ASSERT_EQ(rows[0].toArray().size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(rows[0][i]["value"].toString(), names[i]);
        // Finds cells by header name, so the same checks hold with or without the retail columns.
        const auto at = [&](int row, const char *column) { return rows[row][int(names.indexOf(column))]; };
        struct Cell {
            int row;
            const char *column;
            const char *type;
            // The type letter is what readBack reports: "s" text, "n" number, "d" date. Codes and
            // bar codes stay text.
            QJsonValue value;
        } const cells[] = {
            {1, "NDOC", "s", "12345"},
            {1, "DATEDOC", "d", "2024-03-05"},
            {1, "CODEPST", "s", "1001"},
            {1, "NAME", "s", kName},
            {1, "QNT", "n", 10},
            {1, "NDS", "n", 10},
            {1, "PRICE2", "n", 12.5},
            {1, "PRICE2N", "n", 11.36},
            {1, "GDATE", "d", "2026-12-01"},
            {1, "EAN13", "s", "4601234567890"},
            {1, "GNVLS", "s", "1"},
            {1, "SUMPAY", "n", 125},
            {1, "nds10", "n", 1.14},
            {1, "NUMGTD", "s", "10130010/010124/0001234"},
            {2, "GDATE", "d", "2027-06-01"},
            {2, "nds18", "n", 21.64},
            {2, "NAME", "s", "Бинт стерильный 7х14"},
        };
        for (const Cell &c : cells) {
            EXPECT_EQ(at(c.row, c.column)["type"].toString(), c.type) << c.column;
            EXPECT_EQ(at(c.row, c.column)["value"], c.value) << c.column;
        }
        EXPECT_TRUE(at(1, "DATEDOC")["format"].toString().contains("dd")) << "shown as a date";
        EXPECT_TRUE(at(2, "PRICE1")["value"].isNull()) << "no price: an empty cell";
        if (retail) {
            EXPECT_EQ(at(1, "Розница")["value"], 15);
            EXPECT_EQ(at(2, "Наценка")["value"], 8);
            EXPECT_EQ(at(2, "%")["type"].toString(), "n");
            EXPECT_EQ(at(2, "КолЦенников")["value"], 3);
        }
    }
    // The retail columns go to a workbook only.
    EXPECT_EQ(run({"--format", "dbf-win", "--retail", "--out", "x"}).first, 2);
}

}  // namespace
