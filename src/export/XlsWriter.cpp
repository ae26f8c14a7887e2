#include "XlsWriter.h"

#include "BiffRecords.h"
#include "CompoundFile.h"
#include "TargetFile.h"
#include "core/AppError.h"

#include <QDate>
#include <QtEndian>
#include <algorithm>
#include <map>

namespace exporting {

namespace {

using namespace biff;

// A cell's text (LABEL record) holds at most 255 characters.
constexpr int kMaxLabel = 255;
constexpr int kMaxColumns = 256;
// Fonts 0-3 are the workbook's default; index 4 does not exist in BIFF, so
// the fifth FONT record is font 5.
constexpr quint16 kBoldFont = 5;
// XF 0-14 are the style XFs Excel expects, 15 the default cell format.
constexpr quint16 kDefaultXf = 15;
constexpr quint16 kBoldXf = 16;
constexpr quint16 kDateXf = 17;
constexpr quint16 kFirstNumberXf = 18;
constexpr quint16 kBuiltinShortDate = 14;
constexpr quint16 kFirstCustomFormat = 164;

class Bytes {
public:
    Bytes &u8(quint8 v)
    {
        m_b.append(char(v));
        return *this;
    }
    Bytes &u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_b.append(b, 2);
        return *this;
    }
    Bytes &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_b.append(b, 4);
        return *this;
    }
    Bytes &f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_b.append(b, 8);
        return *this;
    }
    // BIFF8 Unicode string: character count (8 or 16 bits), option flags
    // (0: one byte a character, Latin-1; 1: UTF-16LE), the characters.
    Bytes &str(const QString &s, bool countIn16Bits)
    {
        countIn16Bits ? u16(quint16(s.size())) : u8(quint8(s.size()));
        const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
        u8(wide ? 1 : 0);
        for (QChar c : s)
            wide ? u16(c.unicode()) : u8(quint8(c.unicode()));
        return *this;
    }
    Bytes &raw(const QByteArray &b)
    {
        m_b.append(b);
        return *this;
    }
    const QByteArray &bytes() const { return m_b; }

private:
    QByteArray m_b;
};

void record(QByteArray &out, quint16 id, const Bytes &data)
{
    Bytes head;
    head.u16(id).u16(quint16(data.bytes().size()));
    out.append(head.bytes()).append(data.bytes());
}

Bytes bof(quint16 substream)
{
    Bytes b;
    b.u16(kBiff8).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x00000006);
    return b;
}

Bytes font(bool bold)
{
    Bytes b;
    b.u16(200)              // 10 pt in twips
        .u16(bold ? 1 : 0)  // the bold bit of older readers; no italic, no strikeout
        .u16(0x7FFF)        // automatic colour
        .u16(bold ? 700 : 400)
        .u16(0)   // no super/subscript
        .u8(0)    // no underline
        .u8(2)    // family: swiss
        .u8(204)  // character set: Cyrillic
        .u8(0)
        .str(QStringLiteral("Arial"), false);
    return b;
}

// A 20-byte XF. Style XFs have no parent (0xFFF); cell XFs inherit from XF 0
// and name the attributes they set themselves in `used`.
Bytes xf(quint16 fontIndex, quint16 formatIndex, bool style, quint8 used)
{
    Bytes b;
    b.u16(fontIndex)
        .u16(formatIndex)
        .u16(style ? 0xFFF5 : 0x0001)
        .u8(0x20)  // aligned to the bottom
        .u8(0)
        .u8(0)
        .u8(used)
        .u32(0)  // no borders
        .u32(0)
        .u16(0x20C0);  // default pattern colours
    return b;
}

QString numberFormat(int decimals)
{
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

int displayWidth(const Column &c)
{
    int w = c.kind == ColumnKind::Date ? 11 : c.kind == ColumnKind::Logical ? 6 : std::max(c.width, 8);
    return std::clamp(std::max<int>(w, int(c.name.size()) + 1), 6, 60);
}

}  // namespace

QByteArray XlsWriter::workbook(const Table &table) const
{
    if (table.rows.size() > MaxRows)
        throw AppError(QStringLiteral("На листе XLS помещается не более %1 строк, а выгружается %2")
                           .arg(MaxRows)
                           .arg(table.rows.size()));
    if (table.columns.size() > kMaxColumns)
        throw AppError(QStringLiteral("На листе XLS помещается не более %1 столбцов").arg(kMaxColumns));

    // One number format and cell XF for each number of decimals in use.
    std::map<int, quint16> decimalsXf;
    for (const Column &c : table.columns)
        if (c.kind == ColumnKind::Number && c.decimals > 0 && !decimalsXf.count(c.decimals))
            decimalsXf.emplace(c.decimals, quint16(kFirstNumberXf + decimalsXf.size()));
    QList<quint16> columnXf;
    for (const Column &c : table.columns)
        columnXf << (c.kind == ColumnKind::Date                       ? kDateXf
                     : c.kind == ColumnKind::Number && c.decimals > 0 ? decimalsXf.at(c.decimals)
                                                                      : kDefaultXf);

    QByteArray globals;
    record(globals, kBof, bof(kGlobals));
    record(globals, kCodepage, Bytes().u16(1200));  // UTF-16
    record(globals, kWindow1,
           Bytes().u16(0).u16(0).u16(0x3A98).u16(0x2328).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    for (int i = 0; i < 4; ++i)
        record(globals, kFont, font(false));
    record(globals, kFont, font(true));
    for (const auto &[decimals, xfIndex] : decimalsXf)
        record(globals, kFormat,
               Bytes().u16(quint16(kFirstCustomFormat + (xfIndex - kFirstNumberXf))).str(numberFormat(decimals), true));
    record(globals, kXf, xf(0, 0, true, 0x00));
    for (int i = 1; i < 15; ++i)
        record(globals, kXf, xf(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, 0xF4));
    record(globals, kXf, xf(0, 0, false, 0x00));
    record(globals, kXf, xf(kBoldFont, 0, false, 0x08));
    record(globals, kXf, xf(0, kBuiltinShortDate, false, 0x04));
    for (const auto &[decimals, xfIndex] : decimalsXf)
        record(globals, kXf, xf(0, quint16(kFirstCustomFormat + (xfIndex - kFirstNumberXf)), false, 0x04));
    record(globals, kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF));  // built-in "Normal" on XF 0
    const int sheetOffsetAt = int(globals.size()) + 4;            // patched once the sheet's place is known
    record(globals, kBoundSheet, Bytes().u32(0).u8(0).u8(0).str(m_sheetName.left(31), false));
    record(globals, kEof, Bytes());
    qToLittleEndian(quint32(globals.size()), globals.data() + sheetOffsetAt);

    QByteArray sheet;
    record(sheet, kBof, bof(kWorksheet));
    record(sheet, kFooter, Bytes().str(m_footer.left(kMaxLabel), true));
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        record(sheet, kColInfo,
               Bytes()
                   .u16(quint16(i))
                   .u16(quint16(i))
                   .u16(quint16(displayWidth(table.columns[i]) * 256))
                   .u16(kDefaultXf)
                   .u16(0)
                   .u16(0));
    record(sheet, kDimensions,
           Bytes()
               .u32(0)
               .u32(table.columns.isEmpty() ? 0 : quint32(table.rows.size() + 1))
               .u16(0)
               .u16(quint16(table.columns.size()))
               .u16(0));
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        record(sheet, kLabel,
               Bytes().u16(0).u16(quint16(i)).u16(kBoldXf).str(table.columns[i].name.left(kMaxLabel), true));
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const quint16 row = quint16(r + 1);
        const Row &values = table.rows[r];
        for (qsizetype i = 0; i < table.columns.size() && i < values.size(); ++i) {
            const QVariant &v = values[i];
            // An empty cell is no record at all (an empty LABEL trips some readers, freexl among them).
            if (v.isNull() || (table.columns[i].kind == ColumnKind::Text && v.toString().isEmpty()))
                continue;
            Bytes cell;
            cell.u16(row).u16(quint16(i)).u16(columnXf[i]);
            switch (table.columns[i].kind) {
            case ColumnKind::Text:
                record(sheet, kLabel, cell.str(v.toString().left(kMaxLabel), true));
                break;
            case ColumnKind::Number:
                record(sheet, kNumber, cell.f64(v.toDouble()));
                break;
            case ColumnKind::Date:
                // Days since Excel's day 0 of the 1900 system (as Excel counts, past 1900-02-28).
                if (v.toDate().isValid())
                    record(sheet, kNumber, cell.f64(double(QDate(1899, 12, 30).daysTo(v.toDate()))));
                break;
            case ColumnKind::Logical:
                record(sheet, kBoolErr, cell.u8(v.toBool() ? 1 : 0).u8(0));
                break;
            }
        }
    }
    // Gridlines, headings, zeros, default colours, outline symbols; the selected sheet.
    record(sheet, kWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0));
    record(sheet, kEof, Bytes());

    return compoundFile(QStringLiteral("Workbook"), globals + sheet);
}

void XlsWriter::write(const Table &table, const QString &path) const
{
    const QByteArray bytes = workbook(table);
    TargetFile target(path);
    target.write(bytes);
    target.commit();
}

}  // namespace exporting
