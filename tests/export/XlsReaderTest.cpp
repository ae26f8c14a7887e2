// The .xls reader the order import uses: what our writer and an independent
// writer produce, the record kinds Excel itself writes, and damaged files,
// which must be refused with a reason and never read out of bounds.
#include "core/TextCodec.h"
#include "export/CompoundFile.h"
#include "export/XlsReader.h"
#include "export/XlsWriter.h"
#include "support/TempDataDir.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace exporting;

namespace {

// Cells as "row:column=value" texts, numbers as their shortest form,
// logical values as true/false.
QStringList cellsOf(const QByteArray &file)
{
    QStringList out;
    readXlsSheet(file, [&out](int row, int column, const QVariant &v) {
        // Doubles are printed with up to 15 significant digits, so 12.5 stays 12.5 and a date
        // serial such as 46357 shows no fraction. Every other value uses QVariant::toString.
        const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        out << QStringLiteral("%1:%2=%3").arg(row).arg(column).arg(text);
    });
    return out;
}

// The reason a damaged file is refused with; empty when it is read.
QString refusal(const QByteArray &file)
{
    // Only DamagedFile is caught; any other exception from the reader escapes and fails the test.
    try {
        cellsOf(file);
        return {};
    } catch (const DamagedFile &e) {
        return e.message();
    }
}

QByteArray u16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Low half first, each half little-endian, which together gives the double's 8 bytes in
    // little-endian order.
    return u32(quint32(bits)) + u32(quint32(bits >> 32));
}

QByteArray record(quint16 id, const QByteArray &data)
{
    // A record is a little-endian 16-bit id, a 16-bit body length, then the body.
    return u16(id) + u16(quint16(data.size())) + data;
}

QByteArray cell(quint16 row, quint16 column)
{
    // Row and column, then a fixed third word shared by every test cell.
    return u16(row) + u16(column) + u16(15);
}

// BIFF8 text with a 16-bit count, one byte a character or UTF-16.
QByteArray unicode(const QString &s, bool wide)
{
    // The one-byte form keeps only each character's low byte, so it suits only characters below
    // 256.
    QByteArray b = u16(quint16(s.size())) + char(wide ? 1 : 0);
    for (QChar c : s)
        b += wide ? u16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return b;
}

QByteArray bof(quint16 version, quint16 type)
{
    // The zero padding after version and type is longer for version 0x0600 than for other
    // versions.
    return record(0x0809, u16(version) + u16(type) + QByteArray(version == 0x0600 ? 12 : 4, '\0'));
}

// A workbook stream: globals with a BOUNDSHEET per sheet (type 0 worksheet,
// 2 chart), then the sheets' substreams, each given by its records between
// BOF and EOF.
struct Book {
    quint16 version = 0x0600;
    QByteArray globals;  // records after the BOF, before the sheet list
    QList<QPair<quint8, QByteArray>> sheets;

    QByteArray stream() const
    {
        auto boundSheet = [this](quint32 offset, quint8 type) {
            const QByteArray name = version == 0x0600 ? QByteArray("\x02\x00S1", 4) : QByteArray("\x02S1", 3);
            return record(0x0085, u32(offset) + char(0) + char(type) + name);
        };
        // Sheet offsets must point past the whole globals part, so its size is summed first: BOF,
        // globals, the closing EOF, and one BOUNDSHEET per sheet. Each BOUNDSHEET is measured with
        // offset 0, since the offset does not change its length.
        qint64 at = bof(version, 0x0005).size() + globals.size() + record(0x000A, {}).size();
        for (const auto &s : sheets)
            at += boundSheet(0, s.first).size();
        QByteArray head = bof(version, 0x0005) + globals;
        QByteArray body;
        for (const auto &s : sheets) {
            // Each sheet starts where the earlier sheets' substreams end; for example, the second
            // starts at at plus the first's length.
            head += boundSheet(quint32(at + body.size()), s.first);
            body += bof(version, s.first == 0 ? 0x0010 : 0x0020) + s.second + record(0x000A, {});
        }
        // The globals' EOF follows the sheet list, matching the size counted above.
        return head + record(0x000A, {}) + body;
    }
    QByteArray file() const
    {
        return compoundFile(version == 0x0600 ? QStringLiteral("Workbook") : QStringLiteral("Book"), stream());
    }
};

QByteArray oneSheet(const QByteArray &cells, const QByteArray &globals = {}, quint16 version = 0x0600)
{
    Book b;
    b.version = version;
    b.globals = globals;
    b.sheets = {{0, cells}};
    return b.file();
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // Layout of the 128-byte entry: UTF-16 name at 0, and at 64 the name length in bytes counting
    // the terminator (Workbook gives 18). Type is at 66, with no left or right sibling. The child
    // is at 76, start sector at 116 and size at 120.
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        e.replace(2 * i, 2, u16(name[i].unicode()));
    e.replace(64, 2, u16(quint16(2 * (name.size() + 1))));
    e[66] = char(type);
    e.replace(68, 12, u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(child));
    e.replace(116, 8, u32(start) + u32(size));
    return e;
}

// A compound file whose one stream is short enough for the mini stream
// (our writer never makes one, other programs do). Sectors: 0 FAT,
// 1 directory, 2 mini FAT, 3... the mini stream.
QByteArray miniCompound(const QByteArray &stream)
{
    // The stream is rounded up to 64-byte mini sectors, then the container to 512-byte sectors.
    // For example, 300 bytes give 5 mini sectors, 320 bytes, and then one 512-byte sector.
    const int minis = int((stream.size() + 63) / 64);
    QByteArray container = stream + QByteArray(minis * 64 - stream.size(), '\0');
    const int sectors = (container.size() + 511) / 512;
    container += QByteArray(sectors * 512 - container.size(), '\0');

    // The header sets 512-byte sectors and 64-byte mini sectors. It declares one FAT sector, the
    // directory at sector 1, and one mini-FAT sector at 2. It also sets the 4096-byte mini-stream
    // cutoff, no DIFAT sectors, and sector 0 first in the header's FAT list.
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') + u16(0x3E) + u16(3)
                        + u16(0xFFFE) + u16(9) + u16(6) + QByteArray(10, '\0') + u32(1) + u32(1) + u32(0) + u32(4096)
                        + u32(2) + u32(1) + u32(0xFFFFFFFE) + u32(0) + u32(0);
    while (header.size() < 512)
        header += u32(0xFFFFFFFF);
    // Sector 0 is marked as a FAT sector, and 1 and 2 each end their own one-sector chains. The
    // container's sectors from 3 on are chained in order, with the last ending the chain.
    QByteArray fat = u32(0xFFFFFFFD) + u32(0xFFFFFFFE) + u32(0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        fat += u32(i + 1 < sectors ? quint32(4 + i) : 0xFFFFFFFE);
    QByteArray miniFat;
    for (int i = 0; i < minis; ++i)
        miniFat += u32(i + 1 < minis ? quint32(i + 1) : 0xFFFFFFFE);
    for (QByteArray *s : {&fat, &miniFat})
        while (s->size() < 512)
            *s += u32(0xFFFFFFFF);
    // The root entry's start and size locate the mini stream among regular sectors. Workbook's
    // start 0 is a mini sector, since its size is under the cutoff. Two blank entries fill the
    // 512-byte directory sector.
    const QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, 3, quint32(minis * 64))
                                 + directoryEntry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(stream.size()))
                                 + QByteArray(256, '\0');
    // Written in sector order, so sector n begins at byte 512 * (n + 1).
    return header + fat + directory + miniFat + container;
}

TEST(XlsReader, ReadsWhatOurWriterWritesSmallAndLarge)
{
    for (int rows : {1, 2000}) {
        SCOPED_TRACE(rows);
        Table t;
        t.columns = {{QStringLiteral("NAME"), ColumnKind::Text, 40, 0},
                     {QStringLiteral("PRICE"), ColumnKind::Number, 10, 2},
                     {QStringLiteral("UNTIL"), ColumnKind::Date, 0, 0},
                     {QStringLiteral("NOTE"), ColumnKind::Text, 10, 0},
                     {QStringLiteral("HERE"), ColumnKind::Logical, 0, 0}};
        for (int r = 0; r < rows; ++r)
            t.rows << Row{QStringLiteral("Шприц %1").arg(r), 12.5 + r, QDate(2026, 12, 1), QString(), r % 2 == 0};
        const QStringList cells = cellsOf(XlsWriter().workbook(t));
        // NOTE is always an empty string and gives no cell, so each row adds 4 cells after the 5
        // captions.
        ASSERT_EQ(cells.size(), 5 + 4 * rows);
        EXPECT_EQ(cells.mid(0, 5), QStringList({"0:0=NAME", "0:1=PRICE", "0:2=UNTIL", "0:3=NOTE", "0:4=HERE"}));
        // A date is the serial number Excel keeps: 1 December 2026 is day 46357.
        EXPECT_EQ(cells.mid(5, 4), QStringList({"1:0=Шприц 0", "1:1=12.5", "1:2=46357", "1:4=true"}));
        // The last row holds table row rows - 1: for 2000 rows that is 1999, which is odd, so HERE
        // is false.
        EXPECT_EQ(cells.last(), QStringLiteral("%1:4=%2").arg(rows).arg((rows - 1) % 2 == 0 ? "true" : "false"));
    }
}

TEST(XlsReader, ReadsAnIndependentWritersWorkbookOnItsActiveSheet)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("xlwt.xls"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELDANA_WRITE_XLWT), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList cells = cellsOf(f.readAll());

    // Three captions, then 600 rows of four cells; the fourth column has values but no caption.
    ASSERT_EQ(cells.size(), 3 + 4 * 600);
    EXPECT_EQ(cells.mid(0, 3), QStringList({"0:0=Код", "0:1=Наименование", "0:2=Количество"}));
    for (int r = 1; r <= 600; ++r) {
        const QStringList expected{
            QStringLiteral("%1:0=%2").arg(r).arg(100000 + r),
            QStringLiteral("%1:1=Таблетки покрытые оболочкой №%2, упаковка контурная").arg(r).arg(r),
            QStringLiteral("%1:2=%2").arg(r).arg(r % 7 + 1),
            QStringLiteral("%1:3=%2").arg(r).arg(QString::number(r / 4.0, 'g', 15))};
        ASSERT_EQ(cells.mid(3 + 4 * (r - 1), 4), expected) << "row " << r;
    }
}

TEST(XlsReader, ReadsTheRecordKindsExcelWrites)
{
    // The first string declares 4 characters, but its record holds only two. The next record's
    // flag byte 1 reads the remaining two as UTF-16, giving abЯЮ. The second string's run and
    // phonetic bytes must be skipped, leaving x.
    const QByteArray sst =
        record(0x00FC, u32(3) + u32(3) + u16(4) + char(0) + "ab")                       // cut after two characters...
        + record(0x003C, QByteArray(1, '\x01') + u16(0x042F) + u16(0x042E))             // ...and the rest is UTF-16
        + record(0x003C, u16(1) + char(0x0C) + u16(1) + u32(3) + "x" + u32(0) + "ext")  // runs and phonetic data
        + record(0x003C, unicode(QStringLiteral("Ёж"), true));
    const QByteArray sstCells =
        record(0x00FD, cell(0, 0) + u32(0)) + record(0x00FD, cell(0, 1) + u32(1)) + record(0x00FD, cell(0, 2) + u32(2));
    // The low two bits of an RK value are flags. 42 with the integer flag gives 42, and -123 with
    // integer and hundredths gives -1.23. 0x3FE00000 as a double's high 32 bits is 0.5. The
    // multiple-RK record puts 7 and 8 in row 1, columns 3 and 4.
    const QByteArray numbers =
        record(0x027E, cell(0, 0) + u32((42u << 2) | 2))              // RK integer
        + record(0x027E, cell(0, 1) + u32((quint32(-123) << 2) | 3))  // RK hundredths
        + record(0x027E, cell(0, 2) + u32(0x3FE00000))                // RK double 0.5
        + record(0x00BD, u16(1) + u16(3) + u16(15) + u32((7u << 2) | 2) + u16(15) + u32((8u << 2) | 2) + u16(4))
        + record(0x0203, cell(2, 0) + f64(-7.25));
    // The cached formula results are a number, text taken from the following string record,
    // logical true and an error. The last two records give false and an error. Error cells produce
    // no output, so four values read back.
    const QByteArray formulas =
        record(0x0006, cell(0, 0) + f64(3.5) + QByteArray(6, '\0'))
        + record(0x0006, cell(0, 1) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0'))
        + record(0x0207, unicode(QStringLiteral("итог"), true))
        + record(0x0006, cell(0, 2) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0'))
        + record(0x0006, cell(0, 3) + QByteArray("\x02\x00\x07\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0'))
        + record(0x0205, cell(1, 0) + char(0) + char(0)) + record(0x0205, cell(1, 1) + char(0x2A) + char(1));
    // Excel 5.0 texts carry a 16-bit count and bytes in the code page named by the 1251 or 866
    // record in the globals.
    const QByteArray cp1251 =
        record(0x0204, cell(0, 0) + u16(7) + text::encode(QStringLiteral("Аспирин"), Encoding::Windows1251));
    const QByteArray cp866 =
        record(0x0204, cell(0, 0) + u16(4) + text::encode(QStringLiteral("Бинт"), Encoding::Cp866));
    // A whole chart substream is nested in the sheet. Its cell at 5:5 must not be reported, and
    // reading must resume after its EOF.
    const QByteArray chartInside = record(0x0204, cell(0, 0) + unicode(QStringLiteral("до"), true))
                                   + bof(0x0600, 0x0020) + record(0x0203, cell(5, 5) + f64(1)) + record(0x000A, {})
                                   + record(0x0204, cell(1, 0) + unicode(QStringLiteral("после"), true));

    Book activeSecond;
    // The 16-bit field at offset 10 of this record selects tab 1, the second sheet, so only its
    // value 2 reads back.
    activeSecond.globals = record(0x003D, QByteArray(10, '\0') + u16(1) + QByteArray(6, '\0'));
    activeSecond.sheets = {{0, record(0x0203, cell(0, 0) + f64(1))}, {0, record(0x0203, cell(0, 0) + f64(2))}};
    Book activeChart = activeSecond;
    // Tab 1 is now a chart (type 2), so the reader falls back to the first worksheet.
    activeChart.sheets = {{0, record(0x0203, cell(0, 0) + f64(1))}, {2, {}}};

    // The truncated case loses 100 bytes of its last sector and still expects every cell. The
    // mini-stream case feeds the same records through miniCompound's layout.
    const struct {
        const char *name;
        QByteArray file;
        QStringList cells;
    } cases[] = {
        {"shared strings cut at a seam, with runs and phonetic data",
         oneSheet(sstCells, sst),
         {"0:0=abЯЮ", "0:1=x", "0:2=Ёж"}},
        {"RK, MULRK and NUMBER", oneSheet(numbers), {"0:0=42", "0:1=-1.23", "0:2=0.5", "1:3=7", "1:4=8", "2:0=-7.25"}},
        {"formula results (number, text, logical, error) and BOOLERR",
         oneSheet(formulas),
         {"0:0=3.5", "0:1=итог", "0:2=true", "1:0=false"}},
        {"Excel 5.0 in Windows-1251", oneSheet(cp1251, record(0x0042, u16(1251)), 0x0500), {"0:0=Аспирин"}},
        {"Excel 5.0 in CP866", oneSheet(cp866, record(0x0042, u16(866)), 0x0500), {"0:0=Бинт"}},
        {"a chart inside the sheet is passed over", oneSheet(chartInside), {"0:0=до", "1:0=после"}},
        {"the active tab is read", activeSecond.file(), {"0:0=2"}},
        {"an active chart: the first worksheet", activeChart.file(), {"0:0=1"}},
        {"a last sector cut short reads as padded",
         oneSheet(numbers).chopped(100),
         {"0:0=42", "0:1=-1.23", "0:2=0.5", "1:3=7", "1:4=8", "2:0=-7.25"}},
        {"a workbook in the mini stream",
         miniCompound(Book{0x0600, {}, {{0, numbers}}}.stream()),
         {"0:0=42", "0:1=-1.23", "0:2=0.5", "1:3=7", "1:4=8", "2:0=-7.25"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cellsOf(c.file), c.cells);
    }
}

TEST(XlsReader, RefusesADamagedWorkbookWithItsReason)
{
    // A one-cell workbook in the writer's layout, patched below to damage one structure at a time.
    const QByteArray good = oneSheet(record(0x0204, cell(0, 0) + unicode(QStringLiteral("код"), true)));
    auto patched = [&good](std::initializer_list<std::pair<qsizetype, QByteArray>> changes) {
        QByteArray b = good;
        for (const auto &[at, bytes] : changes)
            b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Our writer's layout: header, stream sectors 0-8, directory in sector 9,
    // the FAT in sector 10.
    const qsizetype fat = 11 * 512;
    // The 512-byte header comes first, so sector n starts at 512 * (n + 1): FAT sector 10 at 11 *
    // 512, directory sector 9 at 10 * 512.
    const qsizetype directory = 10 * 512;

    QFile crafted(QStringLiteral(VELDANA_TEST_DATA "/xls/string-length-beyond-record.xls"));
    ASSERT_TRUE(crafted.open(QIODevice::ReadOnly));

    Book chartOnly;
    chartOnly.sheets = {{2, {}}};
    Book farSheet;
    farSheet.sheets = {{0, {}}};
    QByteArray farStream = farSheet.stream();
    // The BOUNDSHEET is found by its id bytes. Four bytes on, past the record header, is its
    // stream offset, moved to 100000, beyond the stream.
    farStream.replace(farStream.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, u32(100000));

    // Offsets follow directoryEntry. 76 is the root's child and 256 + 68 the third entry's left
    // sibling, so entry 2 points at itself. 128 + 120 is the second entry's size. FAT entry 3 set
    // to 1 loops the chain back, and 90000 lies past the FAT.
    const struct {
        const char *name;
        QByteArray file;
        QString reason;
    } cases[] = {
        {"a crafted file a BIFF library read out of bounds on", crafted.readAll(),
         "повреждена структура файла (нет корневого каталога)"},
        {"not a compound file", QByteArray(600, 'x'), "повреждена структура файла (нет заголовка)"},
        {"cut off", good.left(3000), "повреждена структура файла (сектор за концом файла)"},
        {"a sector chain that loops", patched({{fat + 4 * 3, u32(1)}}),
         "повреждена структура файла (цепочка секторов)"},
        {"a sector number beyond the FAT", patched({{fat + 4 * 3, u32(90000)}}),
         "повреждена структура файла (цепочка секторов)"},
        {"a directory tree that loops", patched({{directory + 76, u32(2)}, {directory + 256 + 68, u32(2)}}),
         "повреждена структура файла (каталог)"},
        {"a stream larger than the file", patched({{directory + 128 + 120, u32(1u << 30)}}),
         "повреждена структура файла (поток больше файла)"},
        {"no workbook stream", compoundFile(QStringLiteral("Other"), Book{}.stream()), "в файле нет книги Excel"},
        {"an Excel 4.0 stream", compoundFile(QStringLiteral("Workbook"), record(0x0409, u16(0) + u16(0x10))),
         "это не книга Excel 5.0-2003"},
        {"only a chart", chartOnly.file(), "в книге нет листов"},
        {"the sheet beyond the stream", compoundFile(QStringLiteral("Workbook"), farStream), "лист не найден"},
        {"a shared string that is not there", oneSheet(record(0x00FD, cell(0, 0) + u32(0))),
         "ссылка на несуществующую строку в строке 1"},
        {"a text longer than its record", oneSheet(record(0x0204, cell(0, 0) + u16(50) + char(0) + "abc")),
         "повреждена запись 0x0204 книги"},
        {"a MULRK of a broken length", oneSheet(record(0x00BD, cell(0, 0) + u32(2) + u16(1) + u16(0))),
         "повреждена запись 0x00bd книги"},
        {"a record longer than the stream",
         compoundFile(QStringLiteral("Workbook"), bof(0x0600, 5) + u16(0x00FC) + u16(9000)), "книга обрывается"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // refusal returns empty for a file that reads, so a damaged file accepted by the reader
        // fails this comparison.
        EXPECT_EQ(refusal(c.file), c.reason);
    }
}

}  // namespace
