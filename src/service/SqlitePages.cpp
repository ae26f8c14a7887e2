/*
 * Reads and patches database files in the SQLite on-disk format without the library. writeHeader
 * and writeEmptyFirstPage build a fresh 100-byte header whose page count comes from the file's
 * size, and overwrite puts those bytes at the file's start, keeping the rest. findSchemaRows scans
 * every page after the first, reads varints through Page so no read passes a page or record end,
 * and decodes schema-table records with valueSize, isText and integer.
 */
#include "SqlitePages.h"

#include "core/AppError.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <sqlite3.h>

namespace sqlitepages {
namespace {

bool validPageSize(int size)
{
    // A power of two from 512 to 65536: 4096 & 4095 is 0, while 3000 & 2999 is not.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

QByteArray header(int pageSize, quint32 pages)
{
    QByteArray h(100, '\0');
    auto put16 = [&](int at, quint16 v) { qToBigEndian(v, h.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToBigEndian(v, h.data() + at); };
    h.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    // 65536 does not fit the 16-bit field, so the format stores it as 1; headerPageSize maps 1
    // back.
    put16(16, pageSize == 65536 ? 1 : quint16(pageSize));
    h[18] = 1;  // rollback journal: the work copy needs no WAL
    h[19] = 1;
    h[20] = 0;  // no reserved bytes at the page ends
    // Fixed payload fractions the format requires: 64 maximum, 32 minimum, 32 leaf.
    h[21] = 64;
    h[22] = 32;
    h[23] = 32;
    put32(24, 1);      // change counter
    put32(28, pages);  // valid, since 92 matches the change counter
    put32(40, 1);      // schema cookie
    put32(44, 4);      // schema format
    put32(56, 1);      // UTF-8
    put32(92, 1);
    put32(96, SQLITE_VERSION_NUMBER);
    return h;
}

quint32 pagesOf(qint64 fileSize, int pageSize)
{
    // Rounds up so a partial last page counts: 10000 bytes at 4096 gives (10000 + 4095) / 4096 =
    // 3.
    return quint32((fileSize + pageSize - 1) / pageSize);
}

void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ReadWrite neither truncates nor appends, so only the first bytes.size() bytes change.
    if (!f.open(QIODevice::ReadWrite) || f.write(bytes) != bytes.size() || !f.flush())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, f.errorString()));
}

// A reader of one page that never leaves it.
struct Page {
    const uchar *begin;
    const uchar *end;

    // A varint of one to nine bytes: each of the first eight adds 7 bits while its high bit is
    // set, a ninth adds all 8; 0x81 0x00 yields 128. False when the bytes run out at end.
    bool varint(const uchar *&p, quint64 &v) const
    {
        v = 0;
        for (int i = 0; i < 9; ++i) {
            if (p >= end)
                return false;
            const uchar b = *p++;
            if (i == 8) {
                v = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
};

qint64 valueSize(quint64 serialType)
{
    // Types 0 to 9 have fixed sizes, 10 and 11 are reserved and give -1; from 12 on, blobs (even)
    // and texts (odd) hold (type - 12) / 2 bytes, so text type 23 is 5 bytes.
    static const int fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serialType < 10)
        return fixed[serialType];
    if (serialType < 12)
        return -1;
    return qint64((serialType - 12) / 2);
}

bool isText(quint64 t)
{
    return t >= 13 && t % 2 == 1;
}

qint64 integer(const uchar *p, quint64 serialType)
{
    // Types 8 and 9 are the constants 0 and 1 with no bytes; NULL (type 0) reads as 0.
    if (serialType == 0 || serialType == 8)
        return 0;
    if (serialType == 9)
        return 1;
    const qint64 n = valueSize(serialType);
    // Starting from all ones when the top bit is set extends the sign: a 1-byte 0xFF reads as -1.
    qint64 v = (p[0] & 0x80) ? -1 : 0;
    for (qint64 i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// One cell of a table leaf page read as a schema row; false when it is not one.
bool schemaRow(const Page &page, const uchar *cell, int usable, SchemaRow &row)
{
    const uchar *p = cell;
    quint64 payload = 0, rowid = 0;
    if (!page.varint(p, payload) || !page.varint(p, rowid))
        return false;
    // A schema row too long to stay on its page is not looked for.
    if (payload > quint64(usable - 35) || payload > quint64(page.end - p))
        return false;
    // The record gets its own Page so its varints stop at the payload end, not the page end.
    const Page record{p, p + payload};
    const uchar *h = p;
    quint64 headerSize = 0;
    if (!record.varint(h, headerSize) || headerSize > payload)
        return false;
    const uchar *headerEnd = p + headerSize;
    // The schema table's five columns are type, name, table name, root page and SQL; each type
    // must lie inside the record header and have a defined size.
    quint64 types[5];
    for (quint64 &t : types)
        if (h >= headerEnd || !record.varint(h, t) || valueSize(t) < 0)
            return false;
    // Root page must be NULL or an integer (type 7, a float, is refused); SQL may be NULL.
    if (!isText(types[0]) || !isText(types[1]) || !isText(types[2]) || !(types[3] <= 9 && types[3] != 7)
        || !(types[4] == 0 || isText(types[4])))
        return false;
    const uchar *v = headerEnd;
    QString texts[5];
    qint64 root = 0;
    for (int c = 0; c < 5; ++c) {
        const qint64 n = valueSize(types[c]);
        // A value running past the record means the cell is not a schema row.
        if (n > record.end - v)
            return false;
        if (c == 3)
            root = integer(v, types[c]);
        else
            texts[c] = QString::fromUtf8(reinterpret_cast<const char *>(v), n);
        v += n;
    }
    static const QSet<QString> kinds{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("view"),
                                     QStringLiteral("trigger")};
    // Bytes that parse as a record still count only with one of the four kinds, a non-empty name
    // and SQL beginning with CREATE.
    if (!kinds.contains(texts[0]) || texts[1].isEmpty()
        || !texts[4].startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
        return false;
    row = {texts[0], texts[1], texts[2], root, texts[4]};
    return true;
}

}  // namespace

int headerPageSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The page size sits at offsets 16 and 17, so 18 bytes suffice; an unreadable or shorter file
    // gives 0.
    const QByteArray h = f.read(18);
    if (h.size() < 18)
        return 0;
    int size = qFromBigEndian<quint16>(h.constData() + 16);
    if (size == 1)
        size = 65536;
    return validPageSize(size) ? size : 0;
}

void writeHeader(const QString &path, int pageSize)
{
    overwrite(path, header(pageSize, pagesOf(QFile(path).size(), pageSize)));
}

void writeEmptyFirstPage(const QString &path, int pageSize)
{
    QByteArray page = header(pageSize, pagesOf(QFile(path).size(), pageSize));
    // Zero fill leaves the cell count and freeblock fields at 0; page 1's page header starts at
    // offset 100, after the file header.
    page.resize(pageSize, '\0');
    // An empty table leaf: no cells, the cell area starting at the page end.
    page[100] = char(0x0D);
    // Cell-area start at offset 105; 0 stands for 65536, which the 16-bit field cannot hold.
    qToBigEndian(quint16(pageSize == 65536 ? 0 : pageSize), page.data() + 105);
    overwrite(path, page);
}

QList<SchemaRow> findSchemaRows(const QString &path, int pageSize)
{
    QList<SchemaRow> out;
    QFile f(path);
    if (!validPageSize(pageSize) || !f.open(QIODevice::ReadOnly))
        return out;
    QSet<QString> names;
    f.seek(pageSize);  // page 1 is the damaged one
    for (;;) {
        const QByteArray bytes = f.read(pageSize);
        // Ends at end of file; a trailing partial page of at least 8 bytes is still scanned.
        if (bytes.size() < 8)
            break;
        const Page page{reinterpret_cast<const uchar *>(bytes.constData()),
                        reinterpret_cast<const uchar *>(bytes.constData()) + bytes.size()};
        // Only table leaf pages (type 0x0D) hold schema rows as whole cells.
        if (page.begin[0] != 0x0D)
            continue;
        // Cell count at offset 3, two-byte cell pointers from offset 8; pointers outside the bytes
        // read are skipped.
        const int cells = qFromBigEndian<quint16>(page.begin + 3);
        for (int i = 0; i < cells; ++i) {
            const qsizetype at = 8 + 2 * i;
            if (at + 2 > bytes.size())
                break;
            const int offset = qFromBigEndian<quint16>(page.begin + at);
            if (offset < 8 || offset >= bytes.size())
                continue;
            SchemaRow row;
            // Names compare case-insensitively and the first found in page order wins. The page
            // size is passed as usable space, taking no reserved bytes.
            if (schemaRow(page, page.begin + offset, pageSize, row) && !names.contains(row.name.toLower())) {
                names.insert(row.name.toLower());
                out.append(row);
            }
        }
    }
    return out;
}

}  // namespace sqlitepages
