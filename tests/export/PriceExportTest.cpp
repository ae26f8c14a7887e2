// The price export read back by python3-dbf and python3-xlrd.
#include "export/PriceExport.h"
#include "ReadBack.h"
#include "core/Cancellation.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "demo/PriceGenerator.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace price;

namespace {

// The five price file columns, in file order.
const QStringList kColumns{"code", "name", "producer", "price", "EAN"};

struct PriceExportTest : ::testing::Test {
    TempDataDir dir;
    Workspace ws{dir.path()};
    RecordingInteraction ui;

    // Stored order is not name order: the file keeps the stored one.
    void fill()
    {
        // Three lines stored in code order 300, 100, 200, i.e. not sorted by name. Prices are text
        // with a decimal comma. The third line has Ё, № and quotes, and an empty EAN.
        std::vector<PriceLine> lines(3);
        const char *data[3][5] = {
            {"300", "Фурацилин табл. 20мг №10", "Авексима, Россия", "45,60", "4602565000183"},
            {"100", "Аспирин Кардио табл. 100мг №28", "Байер, Германия", "128,00", "4008500120254"},
            {"200", "Ёршик \"Ёлка\" №1", "Ёж-фарм", "5,00", ""}};
        for (int i = 0; i < 3; ++i) {
            lines[i].code = QString::fromUtf8(data[i][0]);
            lines[i].name = QString::fromUtf8(data[i][1]);
            lines[i].producer = QString::fromUtf8(data[i][2]);
            lines[i].price = QString::fromUtf8(data[i][3]);
            lines[i].ean = QString::fromUtf8(data[i][4]);
        }
        writePriceTable(ws.db(), lines);
    }
};

TEST_F(PriceExportTest, DbfAndXlsHoldTheColumnsAndRowsInStoredOrder)
{
    fill();
    const QStringList codes{"300", "100", "200"};
    const QString dbf = exportPrice(ws.db(), PriceExportFormat::Dbf, dir.file("price"), ui);
    ASSERT_EQ(dbf, dir.file("price.dbf")) << ui.errors.join('\n').toStdString();
    const QJsonObject d = readBack("dbf", dbf);
    // All fields are character type C.
    EXPECT_EQ(d["ldid"].toInt(), 201);  // Windows-1251
    const QJsonArray fields = d["fields"].toArray();
    ASSERT_EQ(fields.size(), kColumns.size());
    for (int i = 0; i < kColumns.size(); ++i) {
        EXPECT_EQ(fields[i]["name"].toString().toUpper(), kColumns[i].toUpper());
        EXPECT_EQ(fields[i]["type"].toString(), "C");
    }
    const QJsonArray rows = d["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    // Codes come back in stored order, not sorted.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows[r][0].toString(), codes[r]);
    EXPECT_EQ(rows[1][1].toString(), "Аспирин Кардио табл. 100мг №28");
    EXPECT_EQ(rows[1][3].toString(), "128,00");
    EXPECT_EQ(rows[2][2].toString(), "Ёж-фарм");
    // The bytes are Windows-1251 ("Ё" is 0xA8, "№" 0xB9).
    QFile raw(dbf);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains(text::encode("Ёршик \"Ёлка\" №1", Encoding::Windows1251)));
    // This is a literal byte sequence, checked apart from text::encode, so an error in that
    // function cannot pass both checks.
    EXPECT_TRUE(bytes.contains(QByteArray("\xA8\xF0\xF8\xE8\xEA")));

    const QString xls = exportPrice(ws.db(), PriceExportFormat::Xls, dir.file("price"), ui);
    ASSERT_EQ(xls, dir.file("price.xls"));
    const QJsonObject x = readBack("xls", xls);
    EXPECT_EQ(x["sheets"].toArray(), QJsonArray{"Sheet 1"});
    EXPECT_EQ(x["footer"].toString(), "Page &P of &N");
    const QJsonArray sheet = x["rows"].toArray();
    // One bold header row plus the three lines.
    ASSERT_EQ(sheet.size(), 4);
    for (int i = 0; i < kColumns.size(); ++i) {
        EXPECT_EQ(sheet[0][i]["value"].toString(), kColumns[i]);
        EXPECT_TRUE(sheet[0][i]["bold"].toBool());
    }
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sheet[r + 1][0]["value"].toString(), codes[r]);
    EXPECT_EQ(sheet[3][1]["value"].toString(), "Ёршик \"Ёлка\" №1");
    EXPECT_EQ(sheet[1][4]["value"].toString(), "4602565000183");  // a bar code stays text
}

// A name that already ends in ".xls" is returned unchanged, with no second extension. With no
// lines, the XLS holds only the 5-cell header row, and the DBF holds its 5 fields and no rows.
TEST_F(PriceExportTest, TheExtensionIsAlwaysAppendedAndAnEmptyListKeepsTheStructure)
{
    // writePriceTable with no lines: the table exists and is empty.
    writePriceTable(ws.db(), {});
    const QString xls = exportPrice(ws.db(), PriceExportFormat::Xls, dir.file("price.xls"), ui);
    EXPECT_EQ(xls, dir.file("price.xls"));
    const QJsonArray sheet = readBack("xls", xls)["rows"].toArray();
    ASSERT_EQ(sheet.size(), 1);
    EXPECT_EQ(sheet[0].toArray().size(), kColumns.size());
    const QString dbf = exportPrice(ws.db(), PriceExportFormat::Dbf, dir.file("price"), ui);
    const QJsonObject d = readBack("dbf", dbf);
    EXPECT_EQ(d["fields"].toArray().size(), kColumns.size());
    EXPECT_TRUE(d["rows"].toArray().isEmpty());
    EXPECT_EQ(priceExportFileName("price", PriceExportFormat::Dbf), "price.dbf");
    EXPECT_EQ(priceExportFormatOfFilter("*.xls (*.xls)"), PriceExportFormat::Xls);
    EXPECT_EQ(priceExportFormatOfFilter("*.dbf (*.dbf)"), PriceExportFormat::Dbf);
}

// 70000 lines plus a header exceed the 65536 rows of a BIFF8 sheet. XLS is refused with one error
// that mentions DBF and leaves no file, while DBF writes all the lines.
TEST_F(PriceExportTest, AListLongerThanASheetIsRefusedForXlsAndWrittenAsDbf)
{
    writePriceTable(ws.db(), generatePriceLines(70000));
    EXPECT_TRUE(exportPrice(ws.db(), PriceExportFormat::Xls, dir.file("big"), ui).isEmpty());
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("DBF")) << ui.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("big.xls")));
    EXPECT_EQ(exportPrice(ws.db(), PriceExportFormat::Dbf, dir.file("big"), ui), dir.file("big.dbf"));
}

// A disk of 64 KB of its own (tmpfs), full long before a price list is written.
class SmallDisk {
public:
    // Mounts a 64 KB tmpfs over the temporary directory, which needs mount rights. `m_mounted` is
    // true only if mount exited normally with code 0. `m_error` keeps stderr and QProcess's error
    // text for the skip message.
    SmallDisk()
    {
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", m_dir.path()});
        m_mounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_error = QString::fromLocal8Bit(mount.readAllStandardError()) + mount.errorString();
    }
    // Unmounts in the destructor body, which runs before the TempDataDir member is destroyed, so
    // the directory is empty again when it is removed.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    const QString &error() const { return m_error; }
    QString file(const QString &name) const { return m_dir.file(name); }
    QString path() const { return m_dir.path(); }

private:
    TempDataDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

TEST_F(PriceExportTest, AFullDiskIsSaidWithThePathAndLeavesTheOldFileAndNoTemporary)
{
    // 3000 lines are far more than 64 KB can hold.
    writePriceTable(ws.db(), generatePriceLines(3000));
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    for (PriceExportFormat format : {PriceExportFormat::Xls, PriceExportFormat::Dbf}) {
        const QString path = priceExportFileName(disk.file("прайс"), format);
        // A file with the target name exists before the export; the failed export must leave its
        // contents as they were.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old contents") > 0);
        old.close();
        // Errors are cleared for each format so exactly one is expected per run.
        ui.errors.clear();
        EXPECT_TRUE(exportPrice(ws.db(), format, disk.file("прайс"), ui).isEmpty());
        ASSERT_EQ(ui.errors.size(), 1);
        EXPECT_EQ(ui.errors[0], "Не удалось записать файл " + path + ": на диске нет места");
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), "old contents");
        back.close();
        // Only the old file remains, including hidden files, so no temporary file is left.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(path).fileName()});
        // Removed so the next format starts with the disk free again.
        QFile::remove(path);
    }
}

TEST_F(PriceExportTest, CommandWritesRelativeToTheCallersDirectory)
{
    fill();
    TempDataDir caller;
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(caller.path());
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", dir.path(), "price-export"} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    // "прайс" gets ".xls"; 4 rows are the header plus the three lines.
    auto [code, err] = run({"--format", "xls", "--out", "прайс"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(readBack("xls", caller.file("прайс.xls"))["rows"].toArray().size(), 4);
    // A name that already ends in ".dbf" is not given it twice.
    std::tie(code, err) = run({"--format", "dbf", "--out", "прайс.dbf"});
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(caller.file("прайс.dbf")));
    EXPECT_FALSE(QFileInfo::exists(caller.file("прайс.dbf.dbf")));
    // An unknown format, or a missing --out, exits with 2.
    EXPECT_EQ(run({"--format", "csv", "--out", "x"}).first, 2);
    EXPECT_EQ(run({"--format", "dbf"}).first, 2);

    // Names that hold no file name are refused, and nothing is written.
    ASSERT_TRUE(QDir(caller.path()).mkpath("out/x"));
    const struct {
        const char *out, *said;
    } refused[] = {{"out/.dbf", "только расширение"}, {"out/x/", "это папка"}, {"out/x", "это папка"}};
    for (const auto &r : refused) {
        std::tie(code, err) = run({"--format", "dbf", "--out", r.out});
        EXPECT_EQ(code, 1) << r.out;
        EXPECT_TRUE(err.contains(QString::fromUtf8(r.said))) << r.out << ": " << err.toStdString();
    }
    // Afterwards out holds only x, and x is empty.
    EXPECT_EQ(QDir(caller.file("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"x"});
    EXPECT_TRUE(QDir(caller.file("out/x")).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
}

}  // namespace

namespace {

// A workbook read back by openpyxl: numbers, texts and rows as a spreadsheet sees them.
TEST_F(PriceExportTest, XlsxHoldsPricesAsNumbersAndCodesAsTexts)
{
    fill();
    // A 250-character name, inserted directly with a leading-zero code and the price "1234,5".
    const QString longName = QString("Ёлочная мазь ").repeated(20).left(250);
    ws.db().exec("INSERT INTO price (code, name, producer, price, EAN) VALUES ('00123', :n, 'ООО «Ёж»', '1234,5',"
                 " '0012345678905')",
                 {{"n", longName}});
    const QString xlsx = exportPrice(ws.db(), PriceExportFormat::Xlsx, dir.file("price"), ui);
    ASSERT_EQ(xlsx, dir.file("price.xlsx")) << ui.errors.join('\n').toStdString();
    const QJsonObject x = readBack("xlsx", xlsx);
    EXPECT_EQ(x["sheets"].toArray(), QJsonArray{"Sheet 1"});
    const QJsonArray sheet = x["rows"].toArray();
    // Header, the three filled lines, and the inserted line last in stored order.
    ASSERT_EQ(sheet.size(), 5);
    for (int i = 0; i < kColumns.size(); ++i) {
        EXPECT_EQ(sheet[0][i]["value"].toString(), kColumns[i]);
        EXPECT_TRUE(sheet[0][i]["bold"].toBool());
    }
    const QJsonArray first = sheet[1].toArray();
    EXPECT_EQ(first[0]["type"].toString(), "s");
    EXPECT_EQ(first[0]["value"].toString(), "300");
    EXPECT_EQ(first[3]["type"].toString(), "n");
    // The text "45,60" becomes the number 45.6.
    EXPECT_DOUBLE_EQ(first[3]["value"].toDouble(), 45.6);
    EXPECT_EQ(first[4]["type"].toString(), "s");
    EXPECT_EQ(first[4]["value"].toString(), "4602565000183");
    EXPECT_EQ(sheet[3][1]["value"].toString(), "Ёршик \"Ёлка\" №1");
    const QJsonArray last = sheet[4].toArray();
    EXPECT_EQ(last[0]["value"].toString(), "00123");  // leading zeros kept
    EXPECT_EQ(last[1]["value"].toString(), longName);
    EXPECT_EQ(last[2]["value"].toString(), "ООО «Ёж»");
    EXPECT_DOUBLE_EQ(last[3]["value"].toDouble(), 1234.5);
    EXPECT_EQ(last[4]["value"].toString(), "0012345678905");
    EXPECT_EQ(priceExportFormatOfFilter("*.xlsx (*.xlsx)"), PriceExportFormat::Xlsx);
    // The filter list has three entries separated by ";;".
    EXPECT_EQ(priceExportFilter().split(";;").size(), 3);
}

TEST_F(PriceExportTest, XlsxTakesAListLongerThanAnOldSheet)
{
    writePriceTable(ws.db(), generatePriceLines(70000));
    const QString xlsx = exportPrice(ws.db(), PriceExportFormat::Xlsx, dir.file("big"), ui);
    ASSERT_EQ(xlsx, dir.file("big.xlsx")) << ui.errors.join('\n').toStdString();
    const QJsonObject x = readBack("xlsx", xlsx);
    // 70000 lines plus the header make 70001 rows.
    EXPECT_EQ(x["count"].toInt(), 70001);
    EXPECT_EQ(x["last"][3]["type"].toString(), "n");
    // Nothing but the workbook is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({"big*", ".big*"}, QDir::Files | QDir::Hidden), QStringList{"big.xlsx"});
}

// A stop before the file is written leaves the file of that name as it was,
// in every format, and no temporary file beside it.
TEST_F(PriceExportTest, AStopLeavesTheOldFileAndNoTemporary)
{
    fill();
    // For each format, an earlier file is written first. The token is cancelled before the call,
    // so the export throws OperationCancelled, and the earlier contents must survive.
    for (const PriceExportFormat format : {PriceExportFormat::Dbf, PriceExportFormat::Xls, PriceExportFormat::Xlsx}) {
        const QString path = priceExportFileName(dir.file("stopped"), format);
        dir.write(QFileInfo(path).fileName(), "earlier export");
        CancelToken token;
        token.cancel();
        CancellableInteraction stoppable(ui, token);
        EXPECT_THROW(exportPrice(ws.db(), format, dir.file("stopped"), stoppable), OperationCancelled);
        EXPECT_EQ(dir.read(QFileInfo(path).fileName()), "earlier export") << path.toStdString();
    }
    // Only the three earlier files remain, one per extension. A stop records no error.
    EXPECT_EQ(QDir(dir.path()).entryList({"stopped*"}, QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(ui.errors.isEmpty());
}

}  // namespace
