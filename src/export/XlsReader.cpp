/*
 * Reads cell values from the active worksheet of a BIFF5 or BIFF8 workbook stored in a compound
 * file. Workbook pulls the stream out first, then reads the globals substream: version, code page,
 * the first active-tab field, the sheet offsets and, in BIFF8, the shared string table. Records
 * then splits the chosen sheet's substream into records and joins each one to the CONTINUE records
 * that follow it. Cursor reads typed values across those seams and throws on any overrun. The cell
 * records are turned into QString, double or bool values and passed to the sink.
 */
#include "XlsReader.h"

#include "BiffRecords.h"
#include "CompoundFile.h"
#include "core/TextCodec.h"

#include <QList>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace exporting {

namespace {

using namespace biff;

// A string table longer than this is no order someone typed; it would only
// take the memory.
constexpr qint64 kMaxStrings = 4'000'000;

// Every parsing failure in this file ends up here as DamagedFile.
[[noreturn]] void damaged(const QString &what)
{
    throw DamagedFile(what);
}

[[noreturn]] void brokenRecord(quint16 id)
{
    // The record id is shown as four hex digits; for example, id 253 becomes "00fd".
    damaged(QStringLiteral("повреждена запись 0x%1 книги").arg(id, 4, 16, QLatin1Char('0')));
}

// A record with the CONTINUE records after it: BIFF cuts long data (the
// string table above all) at these seams.
struct Record {
    quint16 id = 0;
    // These are views into the workbook stream, so the stream must outlive every Record made from
    // it.
    QList<QByteArrayView> parts;
};

class Records {
public:
    Records(QByteArrayView stream, qint64 at) : m_s(stream), m_at(at) {}

    bool atEnd() const { return m_at >= m_s.size(); }

    // Each call consumes one record plus all CONTINUE records directly after it. Calling it at the
    // end of the stream throws instead of returning an empty record.
    Record next()
    {
        Record r;
        r.id = take(r.parts);
        // This reads the next id without consuming it, so a record that is not CONTINUE stays in
        // place for the next call.
        while (m_at + 4 <= m_s.size() && qFromLittleEndian<quint16>(m_s.data() + m_at) == kContinue)
            take(r.parts);
        return r;
    }

private:
    quint16 take(QList<QByteArrayView> &parts)
    {
        // Each record header is 4 bytes: a little-endian id and then a little-endian data length.
        if (m_at + 4 > m_s.size())
            damaged(QStringLiteral("книга обрывается"));
        const quint16 id = qFromLittleEndian<quint16>(m_s.data() + m_at);
        const quint16 length = qFromLittleEndian<quint16>(m_s.data() + m_at + 2);
        // The arithmetic is done in qint64, so a length of up to 65535 cannot overflow the bounds
        // check.
        if (m_at + 4 + length > m_s.size())
            damaged(QStringLiteral("книга обрывается"));
        parts.append(m_s.sliced(m_at + 4, length));
        m_at += 4 + length;
        return id;
    }

    QByteArrayView m_s;
    qint64 m_at;
};

// Reads a record's data across its seams; reading past its end throws.
class Cursor {
public:
    explicit Cursor(const Record &r) : m_r(r) {}

    // This also skips zero-length parts, so an empty CONTINUE record does not stop the reading.
    bool atEnd()
    {
        while (m_part < m_r.parts.size() && m_pos >= m_r.parts[m_part].size())
            nextPart();
        return m_part >= m_r.parts.size();
    }
    quint8 u8()
    {
        if (atEnd())
            brokenRecord(m_r.id);
        return quint8(m_r.parts[m_part][m_pos++]);
    }
    quint16 u16()
    {
        // Reading the low byte in its own statement fixes the order of the two reads, since the
        // order of operand evaluation within one expression is not guaranteed.
        const quint8 low = u8();
        return quint16(low | (u8() << 8));
    }
    quint32 u32()
    {
        const quint32 low = u16();
        return low | (quint32(u16()) << 16);
    }
    double f64()
    {
        // The eight bytes are assembled little-endian and then copied bit for bit into a double.
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(u8()) << (8 * i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void skip(qint64 n)
    {
        while (n > 0) {
            if (atEnd())
                brokenRecord(m_r.id);
            // A skip may cross seams; each step stays within the current part, and atEnd() moves
            // on to the next part.
            const qint64 step = std::min(n, m_r.parts[m_part].size() - m_pos);
            m_pos += step;
            n -= step;
        }
    }

    // BIFF8 text: a count, option flags (1: UTF-16, else one byte a
    // character; 4: phonetic data follows; 8: formatting runs follow), the
    // characters. A seam inside the characters starts with a new flags byte.
    QString unicode(bool count16)
    {
        const qint64 count = count16 ? u16() : u8();
        const quint8 flags = u8();
        const qint64 runs = (flags & 0x08) ? u16() : 0;
        const qint64 phonetic = (flags & 0x04) ? u32() : 0;
        bool wide = flags & 0x01;
        QString s;
        s.reserve(count);
        for (qint64 i = 0; i < count; ++i) {
            // Only the character data restarts with a flags byte at a seam; the run count and
            // phonetic size read above still apply to the whole string.
            if (m_part < m_r.parts.size() && m_pos >= m_r.parts[m_part].size()) {
                nextPart();
                wide = u8() & 0x01;
            }
            // In the one-byte form, each byte is taken as a Latin-1 code point.
            s.append(QChar(wide ? u16() : u8()));
        }
        // Each formatting run takes 4 bytes; for example, 2 runs and 10 phonetic bytes skip 18
        // bytes.
        skip(4 * runs + phonetic);
        return s;
    }

    // BIFF5 text: a count and bytes in the workbook's code page.
    QString bytes(bool count16, Encoding codePage)
    {
        const qint64 count = count16 ? u16() : u8();
        QByteArray b;
        b.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            b.append(char(u8()));
        return text::decode(b, codePage);
    }

private:
    void nextPart()
    {
        ++m_part;
        m_pos = 0;
    }

    const Record &m_r;
    qsizetype m_part = 0;
    qsizetype m_pos = 0;
};

// RK packs a number into 32 bits. Bit 1 selects a 30-bit integer, otherwise the top 30 bits of a
// double; bit 0 means the value is divided by 100. For example, 0x0B gives 2 / 100 = 0.02, and
// 0xFFFFFFFE gives -1.
double rkNumber(quint32 rk)
{
    double v = 0;
    if (rk & 0x02) {
        // The arithmetic shift keeps the sign of negative integers.
        v = double(qint32(rk) >> 2);
    } else {
        // The 30 bits become the high bits of the double, and its low 32 bits stay zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

struct Sheet {
    quint32 offset = 0;
    quint8 type = 0;  // 0: worksheet; charts and macro sheets hold no cells to read
};

class Workbook {
public:
    Workbook(const QByteArray &file)
    {
        // The stream is looked up as "Workbook" first and then as "Book".
        std::optional<QByteArray> stream = compoundStream(file, QStringLiteral("Workbook"));
        if (!stream)
            stream = compoundStream(file, QStringLiteral("Book"));
        if (!stream)
            damaged(QStringLiteral("в файле нет книги Excel"));
        // The stream is kept as a member because every Records and Record made later refers to it
        // by view.
        m_stream = *stream;
        readGlobals();
    }

    void readActiveSheet(const XlsCellSink &sink) const
    {
        const Sheet *chosen = nullptr;
        // The active tab can name a chart or macro sheet; in that case the first worksheet is used
        // instead.
        if (m_activeTab < m_sheets.size() && m_sheets[m_activeTab].type == 0)
            chosen = &m_sheets[m_activeTab];
        for (qsizetype i = 0; !chosen && i < m_sheets.size(); ++i)
            if (m_sheets[i].type == 0)
                chosen = &m_sheets[i];
        if (!chosen)
            damaged(QStringLiteral("в книге нет листов"));

        Records records(m_stream, chosen->offset);
        // A sheet offset that points anywhere other than a worksheet BOF is rejected here, because
        // bofType() returns 0 for a record that is not a BOF.
        if (records.atEnd() || bofType(records.next()) != kWorksheet)
            damaged(QStringLiteral("лист не найден"));
        int depth = 0;        // a chart embedded in the sheet is a substream of its own
        int formulaRow = -1;  // a formula whose text result comes in the next STRING record
        int formulaColumn = -1;
        // The loop ends only at the EOF that matches the sheet's own BOF; running off the stream
        // throws inside next().
        for (;;) {
            const Record r = records.next();
            if (r.id == kBof) {
                ++depth;
                continue;
            }
            if (r.id == kEof) {
                // The post-decrement means that an EOF at depth 0 ends the sheet, while an EOF at
                // depth 1 closes an embedded substream and reading goes on.
                if (depth-- == 0)
                    return;
                continue;
            }
            if (depth > 0)
                continue;
            Cursor c(r);
            // A STRING record is used only when the record just before it was a formula with a
            // text result.
            if (r.id == kString) {
                if (formulaRow >= 0)
                    sink(formulaRow, formulaColumn, text(c, true));
                formulaRow = -1;
                continue;
            }
            if (!isCell(r.id))
                continue;
            // Any cell record clears a pending formula, so a STRING record that comes later is not
            // attached to it.
            formulaRow = -1;
            const int row = c.u16();
            const int column = c.u16();
            if (r.id == kMulRk) {
                // MULRK holds the row, the first column, 6 bytes per cell (format plus RK) and a
                // trailing last-column field. For example, a size of 18 gives (18 - 6) / 6 = 2
                // cells, and the smallest valid size of 12 gives one cell.
                const qsizetype size = r.parts.first().size();
                if (size < 12 || (size - 6) % 6 != 0)
                    brokenRecord(r.id);
                for (qsizetype i = 0; i < (size - 6) / 6; ++i) {
                    c.u16();  // format
                    sink(row, column + int(i), rkNumber(c.u32()));
                }
                continue;
            }
            c.u16();  // format
            switch (r.id) {
            case kNumber:
                sink(row, column, c.f64());
                break;
            case kRk:
                sink(row, column, rkNumber(c.u32()));
                break;
            case kLabel:
            case kRString:
                if (const QString s = text(c, true); !s.isEmpty())
                    sink(row, column, s);
                break;
            case kLabelSst: {
                const quint32 index = c.u32();
                // The index comes from the file, so it is checked against the number of strings
                // actually read.
                if (index >= quint32(m_strings.size()))
                    damaged(QStringLiteral("ссылка на несуществующую строку в строке %1").arg(row + 1));
                if (!m_strings[index].isEmpty())
                    sink(row, column, m_strings[index]);
                break;
            }
            case kBoolErr: {
                const quint8 value = c.u8();
                // A second byte of 0 marks a logical value; a non-zero byte marks an error code,
                // which is skipped.
                if (c.u8() == 0)
                    sink(row, column, value != 0);
                break;
            }
            case kFormula: {
                // The cached result: a number, or a tag in bytes 0 and 2 when
                // bytes 6-7 are 0xFFFF (0 text in the next STRING record,
                // 1 logical, 2 error, 3 empty text).
                const double v = c.f64();
                quint64 bits;
                std::memcpy(&bits, &v, sizeof bits);
                const quint8 b[3] = {quint8(bits), quint8(bits >> 8), quint8(bits >> 16)};
                // In a cached formula result, any top 16 bits other than 0xFFFF mean an ordinary
                // double.
                if ((bits >> 48) != 0xFFFF) {
                    sink(row, column, v);
                } else if (b[0] == 0) {
                    formulaRow = row;
                    formulaColumn = column;
                } else if (b[0] == 1) {
                    // Error and empty-text results (tags 2 and 3) produce no cell.
                    sink(row, column, b[2] != 0);
                }
                break;
            }
            }
        }
    }

private:
    static bool isCell(quint16 id)
    {
        switch (id) {
        case kNumber:
        case kRk:
        case kMulRk:
        case kLabel:
        case kRString:
        case kLabelSst:
        case kBoolErr:
        case kFormula:
            return true;
        default:
            return false;
        }
    }

    // This returns 0 for a record that is not a BOF, and 0 differs from the worksheet type the
    // caller compares against.
    quint16 bofType(const Record &r) const
    {
        if (r.id != kBof)
            return 0;
        Cursor c(r);
        c.u16();  // version
        return c.u16();
    }

    // BIFF8 text is Unicode; BIFF5 text is bytes decoded with the code page taken from the
    // globals.
    QString text(Cursor &c, bool count16) const { return m_biff8 ? c.unicode(count16) : c.bytes(count16, m_codePage); }

    void readGlobals()
    {
        Records records(m_stream, 0);
        const Record first = records.next();
        // The stream must start with a globals BOF of BIFF5 or BIFF8; any other version is
        // rejected.
        if (first.id != kBof)
            damaged(QStringLiteral("это не книга Excel 5.0-2003"));
        Cursor bof(first);
        const quint16 version = bof.u16();
        if ((version != kBiff5 && version != kBiff8) || bof.u16() != kGlobals)
            damaged(QStringLiteral("это не книга Excel 5.0-2003"));
        m_biff8 = version == kBiff8;
        bool window = false;
        for (;;) {
            const Record r = records.next();
            Cursor c(r);
            switch (r.id) {
            case kEof:
                return;
            case kCodepage:
                // 866 selects Cp866, and every other value, including ones this reader does not
                // otherwise handle, falls back to Windows-1251.
                m_codePage = c.u16() == 866 ? Encoding::Cp866 : Encoding::Windows1251;
                break;
            case kWindow1:
                // Only the first WINDOW1 record sets the active tab.
                if (!window) {
                    // The active-tab field comes after 10 bytes of window geometry and flags.
                    c.skip(10);
                    m_activeTab = c.u16();
                    window = true;
                }
                break;
            case kBoundSheet: {
                Sheet s;
                // The offset counts from the start of the stream and is used directly as the start
                // position of Records.
                s.offset = c.u32();
                c.u8();  // visibility
                s.type = c.u8();
                m_sheets.append(s);
                break;
            }
            case kSst:
                if (m_biff8)
                    readStrings(c);
                break;
            default:
                break;
            }
        }
    }

    void readStrings(Cursor &c)
    {
        c.u32();  // uses in the workbook
        const qint64 unique = c.u32();
        if (unique > kMaxStrings)
            damaged(QStringLiteral("книга слишком велика"));
        // A table shorter than declared is accepted; out-of-range indexes are caught later when
        // LABELSST is read.
        for (qint64 i = 0; i < unique && !c.atEnd(); ++i)
            m_strings.append(c.unicode(true));
    }

    QByteArray m_stream;
    bool m_biff8 = true;
    Encoding m_codePage = Encoding::Windows1251;
    qsizetype m_activeTab = 0;
    QList<Sheet> m_sheets;
    QStringList m_strings;
};

}  // namespace

void readXlsSheet(const QByteArray &file, const XlsCellSink &cell)
{
    // The temporary Workbook, and the stream its records view, lives until the end of this full
    // expression.
    Workbook(file).readActiveSheet(cell);
}

}  // namespace exporting
