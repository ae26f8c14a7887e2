/*
 * Writes small tables through the DBF, XLS and XLSX writers and the compound-file builder into a
 * per-test TempDataDir. Each file then goes to an outside reader through readBack, and the JSON it
 * reports is compared with what was written. Other tests check the failure path. A bad path, a
 * value the format cannot hold, or a size limit standing in for a full disk must throw AppError.
 * The failed write must also leave any older file byte for byte as it was, with no temporary file
 * behind.
 */
#include "ReadBack.h"
#include "core/AppError.h"
#include "core/TextCodec.h"
#include "export/CompoundFile.h"
#include "export/DbfWriter.h"
#include "export/XlsWriter.h"
#include "export/XlsxWriter.h"
#include "support/TempDataDir.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace exporting;

namespace {

// Every kind of column, two rows, the second with empty cells.
Table mixedTable()
{
    Table t;
    // The DBF test expects the date and logical fields to come out 8 and 1 wide, although they are
    // given 0 here.
    t.columns = {{QStringLiteral("NAME"), ColumnKind::Text, 12, 0},
                 {QStringLiteral("PRICE"), ColumnKind::Number, 10, 2},
                 {QStringLiteral("QTY"), ColumnKind::Number, 5, 0},
                 {QStringLiteral("UNTIL"), ColumnKind::Date, 0, 0},
                 {QStringLiteral("VITAL"), ColumnKind::Logical, 0, 0}};
    // The 17-character name exceeds NAME's width of 12, so DBF output must cut it. The empty
    // QVariants in the second row test a null cell of every kind.
    t.rows = {{QStringLiteral("Анальгин таблетки"), 12.5, 3.0, QDate(2026, 12, 1), true},
              {QStringLiteral("Bint"), QVariant(), QVariant(), QVariant(), QVariant()}};
    return t;
}

// Hidden files are listed too, so a leftover dot-file from an interrupted write would show up in
// the comparisons.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(DbfWriter, FieldsValuesAndCodePageMarkReadBackByAnIndependentReader)
{
    TempDataDir dir;
    // Each tuple gives an encoding, the language driver id the DBF header must carry for it, and a
    // name the reader's code page must contain.
    for (const auto &[encoding, ldid, codec] : {std::tuple{Encoding::Cp866, 38, "cp866"},
                                                std::tuple{Encoding::Windows1251, 201, "cp1251"}}) {
        SCOPED_TRACE(codec);
        const QString path = dir.file(QStringLiteral("mixed_%1.dbf").arg(ldid));
        DbfWriter writer(encoding);
        writer.setLastModified(QDate(2026, 3, 5));
        writer.write(mixedTable(), path);

        const QJsonObject r = readBack(QStringLiteral("dbf"), path);
        EXPECT_EQ(r[QStringLiteral("ldid")].toInt(), ldid);
        EXPECT_TRUE(r[QStringLiteral("codepage")].toString().contains(QLatin1String(codec)))
            << r[QStringLiteral("codepage")].toString().toStdString();
        const QJsonArray fields = r[QStringLiteral("fields")].toArray();
        ASSERT_EQ(fields.size(), 5);
        // The reader may report names in another case, hence toLower on its side.
        const QList<std::tuple<QString, QString, int, int>> expected = {
            {"name", "C", 12, 0}, {"price", "N", 10, 2}, {"qty", "N", 5, 0}, {"until", "D", 8, 0}, {"vital", "L", 1, 0}};
        for (int i = 0; i < 5; ++i) {
            const auto &[name, type, width, decimals] = expected[i];
            EXPECT_EQ(fields[i][QStringLiteral("name")].toString().toLower(), name);
            EXPECT_EQ(fields[i][QStringLiteral("type")].toString(), type);
            EXPECT_EQ(fields[i][QStringLiteral("width")].toInt(), width);
            EXPECT_EQ(fields[i][QStringLiteral("decimals")].toInt(), decimals);
        }
        const QJsonArray rows = r[QStringLiteral("rows")].toArray();
        ASSERT_EQ(rows.size(), 2);
        // The text is cut to its field's 12 characters, decoded by the mark's code page.
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Анальгин таб"));
        EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 12.5);
        EXPECT_EQ(rows[0][2].toInt(), 3);
        EXPECT_EQ(rows[0][3].toString(), QStringLiteral("2026-12-01"));
        EXPECT_TRUE(rows[0][4].toBool());
        EXPECT_EQ(rows[1][0].toString(), QStringLiteral("Bint"));
        // Every cell but the name in the second row was an empty QVariant and must read back as
        // null, not as zero, false or a date.
        for (int i = 1; i < 5; ++i)
            EXPECT_TRUE(rows[1][i].isNull()) << i;

        const QByteArray bytes = dir.read(QStringLiteral("mixed_%1.dbf").arg(ldid));
        // The cut must be made on characters before encoding, so the 12-character text encoded in
        // the chosen code page appears verbatim in the bytes.
        EXPECT_TRUE(bytes.contains(text::encode(QStringLiteral("Анальгин таб"), encoding)));
        // The year is stored as an offset from 1900: 0x7E is 126, giving 2026, then month 3 and
        // day 5.
        EXPECT_EQ(bytes.mid(1, 3), QByteArray("\x7E\x03\x05", 3));  // last update 2026-03-05
    }
    // Only the two files: no temporary or code-page side files remain.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"mixed_201.dbf", "mixed_38.dbf"}));
}

TEST(Writers, AnEmptyTableGivesTheStructureAndNoRows)
{
    TempDataDir dir;
    Table t = mixedTable();
    // With the columns kept and no rows, both writers must still emit the full structure: five DBF
    // fields, and an XLS caption row as the only row.
    t.rows.clear();
    DbfWriter(Encoding::Windows1251).write(t, dir.file(QStringLiteral("empty.dbf")));
    XlsWriter().write(t, dir.file(QStringLiteral("empty.xls")));

    const QJsonObject dbf = readBack(QStringLiteral("dbf"), dir.file(QStringLiteral("empty.dbf")));
    EXPECT_EQ(fieldNames(dbf).size(), 5);
    EXPECT_TRUE(dbf[QStringLiteral("rows")].toArray().isEmpty());
    const QJsonObject xls = readBack(QStringLiteral("xls"), dir.file(QStringLiteral("empty.xls")));
    const QJsonArray rows = xls[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][4][QStringLiteral("value")].toString(), QStringLiteral("VITAL"));
}

TEST(XlsWriter, CaptionsInBoldTypedCellsSheetNameAndFooter)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("mixed.xls"));
    XlsWriter().write(mixedTable(), path);

    const QJsonObject r = readBack(QStringLiteral("xls"), path);
    // One sheet with its fixed name, and a footer whose &P and &N the spreadsheet fills in with
    // the page number and page count.
    EXPECT_EQ(r[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Sheet 1")});
    EXPECT_EQ(r[QStringLiteral("footer")].toString(), QStringLiteral("Page &P of &N"));
    const QJsonArray rows = r[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    const QStringList captions{"NAME", "PRICE", "QTY", "UNTIL", "VITAL"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(rows[0][c][QStringLiteral("value")].toString(), captions[c]);
        EXPECT_TRUE(rows[0][c][QStringLiteral("bold")].toBool()) << c;
        EXPECT_FALSE(rows[1][c][QStringLiteral("bold")].toBool()) << c;
    }
    // xlrd cell types: 1 text, 2 number, 3 date, 4 boolean, 0 empty.
    const QList<std::pair<int, QJsonValue>> first = {{1, QStringLiteral("Анальгин таблетки")},
                                                     {2, 12.5},
                                                     {2, 3.0},
                                                     {3, QStringLiteral("2026-12-01")},
                                                     {4, 1}};
    // Row 1 must keep each value's type: the date as a date cell rather than a bare number, and
    // the logical as boolean 1.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(rows[1][c][QStringLiteral("type")].toInt(), first[c].first) << c;
        EXPECT_EQ(rows[1][c][QStringLiteral("value")], first[c].second) << c;
    }
    EXPECT_EQ(rows[2][0][QStringLiteral("value")].toString(), QStringLiteral("Bint"));
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(rows[2][c][QStringLiteral("type")].toInt(), 0) << c;
}

// A workbook's dates start in 1900: an earlier one must not turn into day 0.
TEST(XlsxWriter, DatesBeforeTheSpreadsheetCalendarKeepTheirText)
{
    // Each case pairs a date with the expected xlsx cell type, d for a date or s for a string, and
    // the text read back. The cases cover both sides of the 1900 boundary.
    struct Case {
        QDate date;
        const char *type;
        QString value;
    } const cases[] = {
        {QDate(1900, 1, 1), "d", QStringLiteral("1900-01-01")},
        {QDate(2027, 6, 1), "d", QStringLiteral("2027-06-01")},
        {QDate(1899, 12, 31), "s", QStringLiteral("31.12.1899")},
        {QDate(1, 6, 1), "s", QStringLiteral("01.06.0001")},
    };
    Table t;
    t.columns = {{QStringLiteral("GDATE"), ColumnKind::Date, 0, 0}};
    for (const Case &c : cases)
        t.rows << Row{c.date};
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("dates.xlsx"));
    XlsxWriter().write(t, path);

    const QJsonArray rows = readBack(QStringLiteral("xlsx"), path)[QStringLiteral("rows")].toArray();
    // Row 0 is the GDATE caption, so case i sits in row i + 1.
    ASSERT_EQ(rows.size(), int(std::size(cases)) + 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QJsonValue cell = rows[i + 1][0];
        EXPECT_EQ(cell[QStringLiteral("type")].toString(), QString::fromLatin1(cases[i].type)) << i;
        EXPECT_EQ(cell[QStringLiteral("value")].toString(), cases[i].value) << i;
    }
}

TEST(Writers, AFailedWriteLeavesNoFileAndKeepsAnOlderOne)
{
    TempDataDir dir;
    // A regular file named plain makes plain/out.dbf a path whose parent is not a directory.
    dir.write(QStringLiteral("plain"), "not a directory");
    Table t = mixedTable();
    // A directory that does not exist, a "directory" that is a file: nothing is written.
    for (const QString &path : {dir.file(QStringLiteral("missing/out.dbf")), dir.file(QStringLiteral("plain/out.dbf"))}) {
        for (bool dbf : {true, false}) {
            try {
                // Both writers are tried on both paths; reaching the next line means a write
                // succeeded where it could not.
                dbf ? DbfWriter(Encoding::Cp866).write(t, path) : XlsWriter().write(t, path);
                ADD_FAILURE() << "written: " << path.toStdString();
            } catch (const AppError &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удалось записать файл ") + path))
                    << e.message().toStdString();
            }
        }
    }
    // A value the format cannot hold fails after writing began: the file
    // already there stays as it was and no temporary file is left.
    dir.write(QStringLiteral("old.dbf"), "old contents");
    // PRICE is 10 wide with 2 decimals. 123456789.5 formats as 123456789.50, which is 12
    // characters, so the DBF write fails only on this third row.
    t.rows << Row{QStringLiteral("x"), 123456789.5, 1.0, QVariant(), false};
    EXPECT_THROW(DbfWriter(Encoding::Cp866).write(t, dir.file(QStringLiteral("old.dbf"))), AppError);
    EXPECT_EQ(dir.read(QStringLiteral("old.dbf")), "old contents");
    // plain is the file made at the start. The missing directory was never created, and no
    // temporary file of the refused write remains.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"old.dbf", "plain"}));
}

// The file size limit makes writes fail the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write call fails instead, and the writer must report that.
        std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
        // The old limits are saved for the destructor to restore; only the soft limit is lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

TEST(Writers, AWriteCutShortLikeOnAFullDiskLeavesTheOldFile)
{
    TempDataDir dir;
    Table big;
    big.columns = {{QStringLiteral("NAME"), ColumnKind::Text, 200, 0}};
    // 5000 rows of a 200-wide field is far beyond the 64 KiB limit set below, so each write must
    // fail partway through.
    big.rows.fill(Row{QStringLiteral("Анальгин")}, 5000);  // about 1 MB either way
    dir.write(QStringLiteral("old.dbf"), "old contents");
    dir.write(QStringLiteral("old.xls"), "old contents");
    {
        // The limit covers only this block; the destructor restores the old limit before the old
        // files are read back.
        FileSizeLimit limit(64 * 1024);
        for (const QString &name : {QStringLiteral("old.dbf"), QStringLiteral("old.xls")}) {
            try {
                // The extension picks the writer. The target is the existing old file, so the
                // failed write must not have replaced or truncated it.
                name.endsWith(QLatin1String(".dbf")) ? DbfWriter(Encoding::Cp866).write(big, dir.file(name))
                                                     : XlsWriter().write(big, dir.file(name));
                ADD_FAILURE() << "written: " << name.toStdString();
            } catch (const AppError &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удалось записать файл ") + dir.file(name)))
                    << e.message().toStdString();
            }
        }
    }
    EXPECT_EQ(dir.read(QStringLiteral("old.dbf")), "old contents");
    EXPECT_EQ(dir.read(QStringLiteral("old.xls")), "old contents");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"old.dbf", "old.xls"}));
}

TEST(Writers, TablesTheFormatsCannotHoldAreRefused)
{
    TempDataDir dir;
    Table longName;
    // The DBF writer refuses a 15-character field name and a 300-wide text field, while the
    // 200-wide field in the previous test is accepted. A UTF-8 encoding is refused when the writer
    // is constructed.
    longName.columns = {{QStringLiteral("MUCHTOOLONGNAME"), ColumnKind::Text, 10, 0}};
    EXPECT_THROW(DbfWriter(Encoding::Cp866).write(longName, dir.file(QStringLiteral("a.dbf"))), AppError);
    Table wide;
    wide.columns = {{QStringLiteral("NAME"), ColumnKind::Text, 300, 0}};
    EXPECT_THROW(DbfWriter(Encoding::Cp866).write(wide, dir.file(QStringLiteral("b.dbf"))), AppError);
    EXPECT_THROW(DbfWriter(Encoding::Utf8), AppError);

    Table tall;
    tall.columns = {{QStringLiteral("N"), ColumnKind::Number, 5, 0}};
    // One row past XlsWriter::MaxRows. The final empty listing shows that none of these refusals
    // left a file behind.
    tall.rows.fill(Row{1.0}, XlsWriter::MaxRows + 1);
    EXPECT_THROW(XlsWriter().write(tall, dir.file(QStringLiteral("c.xls"))), AppError);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(CompoundFile, StreamsOfEverySizeReadBack)
{
    // Small (padded beyond the standard-stream minimum), one byte past it, and
    // large enough that the FAT needs DIFAT sectors beyond the header's 109.
    TempDataDir dir;
    // 100 and 4097 bytes are both under 4608, so both read back zero-padded to that size. 8 MiB is
    // 16384 sectors of 512 bytes, and a FAT sector holds 128 entries, so the FAT needs at least
    // 128 sectors, more than the header's 109 slots.
    for (int size : {100, 4097, 8 * 1024 * 1024}) {
        SCOPED_TRACE(size);
        QByteArray stream(size, '\0');
        // The pattern shifts with every 512-byte block, so a sector read out of order or twice
        // changes the hash.
        for (int i = 0; i < size; ++i)
            stream[i] = char((i * 7 + i / 512) & 0xFF);
        const QString path = dir.file(QStringLiteral("s%1.cfb").arg(size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(compoundFile(QStringLiteral("Workbook"), stream));
        f.close();
        QByteArray expected = stream;
        if (expected.size() < 4608)
            expected.append(QByteArray(4608 - expected.size(), '\0'));
        const QJsonObject r = readBack(QStringLiteral("cfb"), path);
        EXPECT_EQ(r[QStringLiteral("size")].toInt(), expected.size());
        // Size and SHA-1 let the 8 MiB stream be compared without passing its bytes through JSON.
        EXPECT_EQ(r[QStringLiteral("sha1")].toString(),
                  QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha1).toHex()));
    }
}

}  // namespace
