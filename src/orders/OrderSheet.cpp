/*
 * Turns order files made in other programs into OrderSheet grids of cell text. .xls goes through
 * the exporting reader, .xlsx is unpacked with minizip and its XML parts are walked, DBF tables go
 * through shapelib, and plain text becomes lines. Workbook cells pass through SheetCells, which
 * stores only non-empty texts and throws once the grid would pass kMaxCells places; zip parts and
 * .xls files are capped at kMaxPartSize. readWorkbook and orderFileKind choose a reader by the
 * file's first bytes. Each failure is thrown as AppError with a message naming the file, mostly
 * through damaged().
 */
#include "OrderSheet.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/TextCodec.h"
#include "core/Utf8OrAnsi.h"
#include "export/CompoundFile.h"
#include "export/XlsReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstring>
#include <memory>
#include <shapefil.h>
#include <unzip.h>

namespace orders {

namespace {

// A workbook part larger than this is not an order someone typed.
constexpr qint64 kMaxPartSize = 64 * 1024 * 1024;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Never returns, so callers use it as a guard without an else, and readWorkbook can end a
// value-returning path with it.
[[noreturn]] void damaged(const QString &path, const QString &what)
{
    throw AppError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName(path), what));
}

// A sheet's cells as they are read. Empty cells take no room (whole rows
// formatted out to the last column are common), and a sheet whose rows would
// hold more than kMaxCells places (text far to the right on many rows) is
// refused before it takes the memory.
constexpr qint64 kMaxCells = 4'000'000;

class SheetCells {
public:
    explicit SheetCells(const QString &path) : m_path(path) {}

    // Grows the grid only as far as a non-empty text needs, counting each new row and each new
    // cell slot before resizing. Example: on an empty sheet, set(2, 3, "x") counts 3 rows, then 4
    // slots in row 2, so 7 places in all; a later set(2, 1, "y") adds none.
    void set(int row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        QList<QStringList> &rows = m_sheet.rows;
        if (rows.size() <= row) {
            count(row + 1 - rows.size());
            rows.resize(row + 1);
        }
        QStringList &cells = rows[row];
        if (cells.size() <= column) {
            count(column + 1 - cells.size());
            cells.resize(column + 1);
        }
        cells[column] = text;
    }
    OrderSheet take() { return std::move(m_sheet); }

private:
    // Throws as soon as the running total passes kMaxCells, which is before the caller's resize
    // allocates the memory.
    void count(qint64 places)
    {
        m_places += places;
        if (m_places > kMaxCells)
            damaged(m_path, QStringLiteral("лист слишком велик"));
    }

    QString m_path;
    OrderSheet m_sheet;
    qint64 m_places = 0;
};

// ---- .xls ----

QString xlsCellText(const QVariant &value)
{
    // Doubles take the same shortest text as .xlsx and DBF numbers, and logical values become "1"
    // or "0", so a quantity reads alike whichever format held it.
    switch (value.typeId()) {
    case QMetaType::Double:
        return num::general(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// ---- .xlsx ----

class Zip {
public:
    // unzOpen64 gives null for a file it cannot open as a zip. isOpen() must be checked before
    // read(), which uses m_zip without testing it.
    explicit Zip(const QString &path) : m_path(path), m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Zip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }

    // The entry's bytes; nullopt when there is no such entry.
    std::optional<QByteArray> read(const QString &name)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(m_path, QStringLiteral("повреждён архив книги"));
        // The declared size is checked before anything is inflated, and the loop also checks the
        // bytes actually produced, since the two need not agree.
        if (qint64(info.uncompressed_size) > kMaxPartSize)
            damaged(m_path, QStringLiteral("часть книги %1 слишком велика").arg(name));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            damaged(m_path, QStringLiteral("повреждён архив книги"));
        QByteArray out;
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0) {
            out.append(buf, n);
            if (out.size() > kMaxPartSize)
                break;
        }
        // The entry is closed even after an oversized or failed read. The read error in n, the
        // close result and the size are then judged together.
        const int closeRc = unzCloseCurrentFile(m_zip);  // checks the CRC
        if (n < 0 || closeRc != UNZ_OK || out.size() > kMaxPartSize)
            damaged(m_path, QStringLiteral("повреждена часть книги %1").arg(name));
        return out;
    }

private:
    QString m_path;
    unzFile m_zip;
};

void checkXml(const QXmlStreamReader &xml, const QString &path, const QString &part)
{
    if (xml.hasError())
        damaged(path, QStringLiteral("часть книги %1 не читается (%2)").arg(part, xml.errorString()));
}

QStringList sharedStrings(Zip &zip, const QString &path)
{
    // A missing part gives an empty list, after which any s cell is refused as a reference to a
    // missing string. The t runs inside one si are joined, skipping those inside rPh.
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    const std::optional<QByteArray> bytes = zip.read(part);
    QStringList out;
    if (!bytes)
        return out;
    QXmlStreamReader xml(*bytes);
    QString current;
    bool inSi = false;
    bool inPhonetic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = true;  // reading aids, not part of the text
            } else if (inSi && !inPhonetic && xml.name() == QLatin1String("t")) {
                current += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) {
                out.append(current);
                inSi = false;
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = false;
            }
        }
    }
    checkXml(xml, path, part);
    return out;
}

// The worksheet part the workbook opens on.
QString activeSheetPart(Zip &zip, const QString &path)
{
    // Takes the relationship id of the sheet at the workbook's activeTab (0 when absent), then
    // looks that id up in the workbook's relationships to find the worksheet part.
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const std::optional<QByteArray> workbook = zip.read(workbookPart);
    if (!workbook)
        damaged(path, QStringLiteral("это не книга Excel"));
    QStringList sheetIds;
    int activeTab = 0;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Only an id attribute in a namespace ending in /relationships is taken, and sheets keep
        // document order so that activeTab indexes them.
        if (xml.name() == QLatin1String("workbookView"))
            activeTab = xml.attributes().value(QLatin1String("activeTab")).toInt();
        else if (xml.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id") && a.namespaceUri().endsWith(QLatin1String("/relationships")))
                    sheetIds.append(a.value().toString());
    }
    checkXml(xml, path, workbookPart);
    if (sheetIds.isEmpty())
        damaged(path, QStringLiteral("в книге нет листов"));
    // An activeTab past the last sheet, or a negative one, falls back to the first sheet.
    const QString id = sheetIds.value(activeTab, sheetIds.first());

    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    const std::optional<QByteArray> rels = zip.read(relsPart);
    if (!rels)
        damaged(path, QStringLiteral("нет описания листов книги"));
    QXmlStreamReader r(*rels);
    QString target;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")
            && r.attributes().value(QLatin1String("Id")) == id)
            target = r.attributes().value(QLatin1String("Target")).toString();
    }
    checkXml(r, path, relsPart);
    if (target.isEmpty())
        damaged(path, QStringLiteral("нет листа %1").arg(id));
    // A Target starting with / is rooted at the archive, and any other Target is relative to xl/.
    // Example: "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
}

// "C12" -> column 2 (0-based); -1 when the reference has no letters.
int columnOf(QStringView ref)
{
    // Reads the leading capitals as base 26 with A as 1, then shifts to 0-based. Example: "AB7"
    // gives 1*26+2 = 28, so column 27. No letters, or more than three, gives -1.
    int col = 0;
    int letters = 0;
    for (QChar ch : ref) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            col = col * 26 + (ch.unicode() - 'A' + 1);
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters ? col - 1 : -1;
}

}  // namespace

OrderSheet readXls(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName(path), f.errorString()));
    // Checked before readAll, so an oversized file is never loaded.
    if (f.size() > kMaxPartSize)
        damaged(path, QStringLiteral("файл слишком велик"));
    const QByteArray bytes = f.readAll();
    SheetCells sheet(path);
    try {
        exporting::readXlsSheet(bytes, [&sheet](int row, int column, const QVariant &value) {
            sheet.set(row, column, xlsCellText(value));
        });
    } catch (const exporting::DamagedFile &e) {
        // The reader's own damage report is thrown again as AppError, so its message names the
        // file like every other failure here.
        damaged(path, e.message());
    }
    return sheet.take();
}

OrderSheet readXlsx(const QString &path)
{
    Zip zip(path);
    if (!zip.isOpen())
        damaged(path, QStringLiteral("это не книга Excel (.xlsx) или она повреждена"));
    const QStringList strings = sharedStrings(zip, path);
    const QString part = activeSheetPart(zip, path);
    const std::optional<QByteArray> bytes = zip.read(part);
    if (!bytes)
        damaged(path, QStringLiteral("нет листа %1").arg(part));

    SheetCells sheet(path);
    QXmlStreamReader xml(*bytes);
    int row = -1;
    int column = -1;
    QString type;
    QString value;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("row")) {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                // The r attribute is 1-based. A row without it follows the previous row, so a
                // first unnumbered row is row 0.
                row = r > 0 ? r - 1 : row + 1;
                column = -1;
            } else if (name == QLatin1String("c") && row >= 0) {
                // Cells before any row are ignored. A cell without a usable reference takes the
                // column after the previous cell, and column restarts at -1 on each row.
                const int c = columnOf(xml.attributes().value(QLatin1String("r")));
                column = c >= 0 ? c : column + 1;
                type = xml.attributes().value(QLatin1String("t")).toString();
                value.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                // A v element replaces the value, while the t texts of an inline string are
                // appended, so rich-text runs join into one string.
                value = xml.readElementText();
            } else if (inCell && name == QLatin1String("t")) {  // inline string, possibly in runs
                value += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && inCell) {
            inCell = false;
            QString text;
            // A non-numeric or out-of-range index refuses the whole sheet rather than giving an
            // empty cell.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    damaged(path, QStringLiteral("ссылка на несуществующую строку в строке %1").arg(row + 1));
                text = strings[index];
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                // A numeric cell whose value does not parse keeps its raw text.
                text = ok ? num::general(d) : value;
            } else {  // inlineStr, str (a formula's text), b, e
                text = value;
            }
            // These are the largest 0-based column and row an .xlsx sheet allows, so a corrupt
            // reference is reported as outside the sheet.
            if (column > 16383 || row > 1048575)
                damaged(path, QStringLiteral("ячейка за пределами листа"));
            sheet.set(row, column, text);
        }
    }
    checkXml(xml, path, part);
    return sheet.take();
}

OrderSheet readWorkbook(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName(path), f.errorString()));
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return readXls(path);
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return readXlsx(path);
    damaged(path, QStringLiteral("это не книга Excel"));
}

namespace {

quint32 le(const QByteArray &b, int at, int bytes)
{
    // Little-endian: the last byte is shifted in first. Example: bytes 0x34 0x12 with bytes = 2
    // give 0x1234. Callers keep at + bytes inside b.
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

bool isFoxPro(quint8 version)
{
    return version >= 0x30 && version <= 0x32;
}

bool knownDbfVersion(quint8 version)
{
    // 0xF5: FoxPro 2 with a memo file (the memo fields themselves are not read).
    return (version & 0x07) == 0x03 || isFoxPro(version) || version == 0xF5;
}

// A header that holds together: a known version, a plausible date of last
// change, field descriptors ended by 0x0D inside the header whose widths add
// up to the record length. A text line beginning with "1" or "0" fails it.
bool looksLikeDbf(const QByteArray &head)
{
    // 65 bytes is the 32-byte file header, one 32-byte field descriptor and the terminator.
    if (head.size() < 65 || !knownDbfVersion(quint8(head[0])))
        return false;
    const int month = quint8(head[2]);
    const int day = quint8(head[3]);
    // A date of 0/0 passes, but a zero month with a non-zero day, or the reverse, does not.
    if (month > 12 || day > 31 || (month == 0) != (day == 0))
        return false;
    const int headerSize = int(le(head, 8, 2));
    const int recordSize = int(le(head, 10, 2));
    if (headerSize < 65 || recordSize < 2)
        return false;
    // Two sums are kept because the record length may match either reading of a text field's
    // width. Example: C(10) and N(5) give widths 1+10+5 = 16. A C field with width byte 44 and
    // decimals byte 1 adds 300 to wideChars.
    int widths = 1;  // the deletion flag
    int wideChars = 1;
    int at = 32;
    // The scan stops at 0x0D, at the end of the bytes read, or at the header's stated size,
    // whichever comes first.
    for (; at + 32 <= head.size() && at < headerSize - 1 && head[at] != '\x0D'; at += 32) {
        const int width = quint8(head[at + 16]);
        widths += width;
        // Clipper and FoxPro keep the high byte of a long text field's width
        // in the decimals byte.
        wideChars += head[at + 11] == 'C' ? width + 256 * quint8(head[at + 17]) : width;
    }
    // Accepts only when at least one descriptor was read and the scan stopped on a terminator
    // inside both the bytes read and the header.
    return at > 32 && at < head.size() && head[at] == '\x0D' && at < headerSize
           && (widths == recordSize || wideChars == recordSize);
}

QString dbfTypeName(const QString &field, char type)
{
    return QStringLiteral("%1 (тип %2)").arg(field, QString(QLatin1Char(type)));
}

}  // namespace

OrderFileKind orderFileKind(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName(path), f.errorString()));
    // Enough bytes for the 32-byte header and 2048 descriptors of 32 bytes, so looksLikeDbf can
    // reach the terminator of a wide table.
    const QByteArray head = f.read(32 + 32 * 2048 + 264);
    // A file that matches neither workbook mark nor a DBF header falls to Text, so any file that
    // opens is at least read as lines.
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        || head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return OrderFileKind::Workbook;
    return looksLikeDbf(head) ? OrderFileKind::Dbf : OrderFileKind::Text;
}

QStringList readOrderText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName(path), f.errorString()));
    const QByteArray bytes = f.readAll();
    return text::splitLines(text::decodeUtf8OrAnsi(bytes));
}

OrderSheet readDbf(const QString &path)
{
    quint8 version = 0;
    {
        // shapelib trusts the header; a file too short for one is refused first.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName(path), f.errorString()));
        const QByteArray head = f.read(32);
        version = head.isEmpty() ? 0 : quint8(head[0]);
        if (head.size() < 32 || !knownDbfVersion(version))
            damaged(path, QStringLiteral("это не таблица DBF"));
        // Widened to qint64 so records * recordSize cannot overflow. The declared data may pass
        // the file's end by at most one byte; more than that refuses the table before shapelib
        // reads it.
        const qint64 headerSize = le(head, 8, 2);
        const qint64 recordSize = le(head, 10, 2);
        const qint64 records = le(head, 4, 4);
        if (headerSize < 33 || recordSize < 1 || headerSize + records * recordSize > f.size() + 1)
            damaged(path, QStringLiteral("таблица DBF повреждена"));
    }
    // shapelib opens NAME.dbf or NAME.DBF whatever extension it is given: a
    // table called otherwise is read from a copy so named.
    QTemporaryDir copyDir;
    QString openPath = path;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("dbf") && suffix != QLatin1String("DBF")) {
        openPath = copyDir.filePath(QStringLiteral("order.dbf"));
        if (!copyDir.isValid() || !QFile::copy(path, openPath))
            throw AppError(QStringLiteral("Не удалось прочитать файл %1: не удалось сделать его временную копию")
                               .arg(fileName(path)));
    }
    DBFHandle dbf = DBFOpen(QFile::encodeName(openPath).constData(), "rb");
    if (!dbf)
        damaged(path, QStringLiteral("это не таблица DBF"));
    // Declared after copyDir, so DBFClose runs before the temporary copy's directory is removed.
    const std::unique_ptr<DBFInfo, void (*)(DBFHandle)> guard(dbf, DBFClose);
    const char *cp = DBFGetCodePage(dbf);
    const QString mark = cp ? QString::fromLatin1(cp) : QString();
    Encoding codePage = Encoding::Windows1251;
    // Only these three marks select CP866; any other mark, or none, keeps Windows-1251.
    if (mark == QLatin1String("LDID/38") || mark == QLatin1String("LDID/101") || mark == QLatin1String("LDID/2"))
        codePage = Encoding::Cp866;

    struct Field {
        char type;
        int offset;
        int width;
        int decimals;
    };
    OrderSheet sheet;
    const int fields = DBFGetFieldCount(dbf);
    QList<Field> layout;
    QStringList heading;
    // Offsets add up the field widths after the one-byte deletion flag, so cellText can cut each
    // field out of the raw record.
    int offset = 1;  // after the deletion flag
    for (int i = 0; i < fields; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        const char type = DBFGetNativeFieldType(dbf, i);
        heading.append(QString::fromLatin1(name).trimmed());
        layout.append({type, offset, width, decimals});
        offset += width;
        // Binary I, B and Y are read only in FoxPro tables and only at their fixed widths (4 for
        // I, 8 for B and Y), so le stays inside the field. Types outside C, N, F, D and L become
        // unreadable columns with empty cells.
        const bool binary = isFoxPro(version) && (type == 'I' || type == 'B' || type == 'Y');
        const bool readable = QByteArrayView("CNFDL").contains(type) || binary;
        if (!readable || (binary && width != (type == 'I' ? 4 : 8)))
            sheet.unreadable.insert(i, dbfTypeName(heading.last(), type));
    }
    // Keeps every field inside the record buffer that DBFReadTuple returns.
    if (offset > dbf->nRecordLength)
        damaged(path, QStringLiteral("поля не помещаются в запись"));
    sheet.rows.append(heading);

    auto cellText = [&](const char *record, const Field &f) -> QString {
        const QByteArray raw(record + f.offset, f.width);
        switch (f.type) {
        case 'I':
            return QString::number(qint32(le(raw, 0, 4)));
        case 'B': {
            // The eight bytes are assembled little-endian and copied bit for bit into a double.
            const quint64 bits = quint64(le(raw, 0, 4)) | (quint64(le(raw, 4, 4)) << 32);
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return num::general(d);
        }
        case 'Y': {
            const qint64 units = qint64(quint64(le(raw, 0, 4)) | (quint64(le(raw, 4, 4)) << 32));
            // Y is a signed count of ten-thousandths. Example: 125000 becomes 12.5.
            return num::general(double(units) / 10000.0);
        }
        case 'N':
        case 'F': {
            const QString t = QString::fromLatin1(raw).trimmed();
            // "5.000" of N(12,3) is the number 5, as a sheet shows it.
            if (f.decimals > 0 || f.type == 'F')
                if (const std::optional<double> d = num::parse(t))
                    return num::general(*d);
            // An N field without decimals keeps its trimmed text, as does a value that does not
            // parse.
            return t;
        }
        default: {
            // C, D, L and other text fields are cut at the first NUL, decoded in the table's code
            // page and trimmed.
            const qsizetype end = raw.indexOf('\0');
            return QString(text::decode(end < 0 ? raw : raw.left(end), codePage)).trimmed();
        }
        }
    };
    const int records = DBFGetRecordCount(dbf);
    for (int r = 0; r < records; ++r) {
        // Deleted records are skipped, so sheet rows count only live records and can differ from
        // positions in the file.
        if (DBFIsRecordDeleted(dbf, r))
            continue;
        const char *record = DBFReadTuple(dbf, r);
        if (!record)
            damaged(path, QStringLiteral("запись %1 не читается").arg(r + 1));
        QStringList row;
        for (int i = 0; i < fields; ++i)
            row.append(sheet.unreadable.contains(i) ? QString() : cellText(record, layout[i]));
        sheet.rows.append(row);
    }
    return sheet;
}

}  // namespace orders
