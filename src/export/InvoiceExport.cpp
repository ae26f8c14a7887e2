#include "InvoiceExport.h"

#include "DbfWriter.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Cancellation.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"

#include <QDate>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>

namespace invoices {

namespace {

using exporting::Column;
using exporting::ColumnKind;

// How a file column's text comes from its Bills column.
enum class From {
    Value,     // the stored value as text
    Date,      // a stored ISO date in the workstation's form
    Vital,     // "1" for a vital line, else nothing
    PriceDag,  // the price list's `dag` of the line's code, nothing when not listed
};

// A column of the file: its name and width, the Bills column it comes from
// and whether the DOS formats convert it to the OEM code page.
struct ExportColumn {
    const char *name;
    int width;
    const char *source;
    bool oem;
    From from = From::Value;
};

constexpr ExportColumn kColumns[] = {
    {"NDOC", 30, "doc", true},
    {"DATEDOC", 10, "data", false, From::Date},
    {"CODEPST", 20, "code", false},
    {"NAME", 250, "name", true},
    {"QNT", 20, "quantity", true},
    {"NDS", 20, "nds", true},
    {"PRICE1", 20, "PriceManufacturerNDS", true},
    {"PRICE1N", 20, "PriceManufacturer", true},
    {"PRICE2", 20, "price", true},
    {"PRICE2N", 20, "PriceProducer", true},
    {"GDATE", 10, "ExpirationDate", false, From::Date},
    {"FIRM", 250, "manufacturer", true},
    {"EAN13", 20, "ean", true},
    {"SER", 250, "serial", true},
    {"SERTIF", 250, "certificate", true},
    {"GNVLS", 15, "jnvl", false, From::Vital},
    {"REGPRC", 15, "gosprice", true},
    {"NUMGTD", 50, "gtd", true},
    {"SUMPAY", 15, "summ", true},
    {"nds10", 20, "nds10", true},
    {"nds18", 20, "nds18", true},
    {"SumNDS10", 20, "SumWithNDS10", true},
    {"SumNDS18", 20, "SumWithNDS18", true},
    {"SUM0", 20, "summ0", true},
    {"DAG", 20, "code", true, From::PriceDag},
};

// The columns a spreadsheet gets as numbers; the rest stay texts (codes,
// series and bar codes keep their leading zeros).
constexpr const char *kNumbers[] = {"QNT",    "NDS",   "PRICE1", "PRICE1N",  "PRICE2",   "PRICE2N", "REGPRC",
                                    "SUMPAY", "nds10", "nds18",  "SumNDS10", "SumNDS18", "SUM0"};

bool isNumber(const char *column)
{
    return std::any_of(std::begin(kNumbers), std::end(kNumbers),
                       [column](const char *n) { return qstrcmp(n, column) == 0; });
}

// What the pharmacist set on the invoice: pricing row and tag count.
struct RetailColumn {
    const char *name;
    const char *source;
    int decimals;
};
constexpr RetailColumn kRetail[] = {{"Розница", "a.price", 2},
                                    {"Наценка", "a.margin", 2},
                                    {"%", "a.percent", 2},
                                    {"КолЦенников", "s.cennik_counts", 0}};

// A stored number as a spreadsheet number; a text that reads as none stays text.
QVariant numberOf(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    if (const std::optional<double> n = num::parse(v.toString().trimmed()))
        return *n;
    return v.toString();
}

// A stored date (ISO, or dd.MM.yyyy as some files give it) as a date.
QVariant dateOf(const QString &stored)
{
    for (const QString &form : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate d = QDate::fromString(stored.trimmed(), form);
        if (d.isValid())
            return d;
    }
    return stored.isEmpty() ? QVariant() : QVariant(stored);
}

bool isDos(ExportFormat f)
{
    return f == ExportFormat::DbfDos || f == ExportFormat::XlsDos;
}

bool isDbf(ExportFormat f)
{
    return f == ExportFormat::DbfDos || f == ExportFormat::DbfWin;
}

// A stored value as the pharmacy reads it: numbers with a decimal comma and
// no needless digits, nothing for null.
QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return num::general(v.toDouble());
    default:
        return v.toString();
    }
}

// Dates are stored as ISO text; the file carries the workstation's form.
QString workstationDate(const QString &stored)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!iso.match(stored).hasMatch())
        return stored;
    const QDate d = QDate::fromString(stored, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : stored;
}

bool isTrue(const QVariant &v)
{
    const QString s = v.toString().trimmed();
    return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// An XLS cell holds Unicode, so a DOS text cannot simply be stored as bytes:
// it holds the CP866 bytes read as Windows-1251 characters, which is what a
// Windows program that reads the cell into its ANSI code page gets back as
// the DOS bytes. 0x98 (CP866 "Ш") has no Windows-1251 character; it keeps
// the code U+0098, which Windows maps back to the same byte.
QString oemBytesAsAnsi(const QString &s)
{
    const QByteArray oem = text::encode(s, Encoding::Cp866);
    QString out;
    out.reserve(oem.size());
    for (char b : oem) {
        if (static_cast<unsigned char>(b) == 0x98)
            out += QChar(0x98);
        else
            out += text::decode(QByteArray(1, b), Encoding::Windows1251);  // one byte: never read as a BOM
    }
    return out;
}

QString selectStatement()
{
    QStringList sources;
    for (const ExportColumn &c : kColumns)
        sources << QStringLiteral("s.") + QString::fromLatin1(c.source);
    for (const RetailColumn &c : kRetail)
        sources << QString::fromLatin1(c.source);
    // Stored order, as the lines were imported.
    return QStringLiteral("SELECT %1 FROM Bills s LEFT JOIN margin a ON a.doc=s.doc AND a.nline=s.nline"
                          " WHERE s.doc=:doc ORDER BY s.nline")
        .arg(sources.join(QLatin1Char(',')));
}

}  // namespace

const QList<ExportChoice> &exportChoices()
{
    static const QList<ExportChoice> choices = {
        {ExportFormat::DbfDos, QStringLiteral("*.dbf (DOS)"), QStringLiteral("*.dbf"), QStringLiteral("dbf-dos")},
        {ExportFormat::XlsDos, QStringLiteral("*.xls (DOS)   "), QStringLiteral("*.xls"), QStringLiteral("xls-dos")},
        {ExportFormat::DbfWin, QStringLiteral("*.dbf (WIN)"), QStringLiteral("*.dbf"), QStringLiteral("dbf-win")},
        {ExportFormat::XlsWin, QStringLiteral("*.xls (WIN)   "), QStringLiteral("*.xls"), QStringLiteral("xls-win")},
        {ExportFormat::Xlsx, QStringLiteral("*.xlsx"), QStringLiteral("*.xlsx"), QStringLiteral("xlsx")},
    };
    return choices;
}

std::optional<ExportFormat> exportFormatByCliName(const QString &name)
{
    for (const ExportChoice &c : exportChoices())
        if (c.cliName == name)
            return c.format;
    return std::nullopt;
}

QString exportFileName(const QString &chosenName, ExportFormat format)
{
    if (format == ExportFormat::Xlsx)
        return fileNameToWrite(chosenName, QStringLiteral(".xlsx"));
    return fileNameToWrite(chosenName, isDbf(format) ? QStringLiteral(".dbf") : QStringLiteral(".xls"));
}

exporting::Table invoiceExportTable(Database &db, const QString &doc, ExportFormat format, Interaction &ui, bool retail)
{
    const bool typed = format == ExportFormat::Xlsx;
    retail &= typed;
    exporting::Table table;
    for (const ExportColumn &c : kColumns) {
        Column column{QString::fromLatin1(c.name), ColumnKind::Text, c.width, 0};
        if (typed && isNumber(c.name))
            column = Column{column.name, ColumnKind::Number, 12, 0};
        if (typed && c.from == From::Date)
            column.kind = ColumnKind::Date;
        table.columns << column;
    }
    if (retail)
        for (const RetailColumn &c : kRetail)
            table.columns << Column{QString::fromUtf8(c.name), ColumnKind::Number, 12, c.decimals};

    const int count =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bills WHERE doc=:doc"), {{QStringLiteral("doc"), doc}}).toInt();
    ui.setStatus(QStringLiteral("Экспортируем данные, всего %1 записей").arg(count));
    QSqlQuery lines = db.exec(selectStatement(), {{QStringLiteral("doc"), doc}});
    // The DBF writer encodes every text in the file's code page; an XLS file
    // has no code page, so its DOS texts are converted here.
    const bool oemInText = isDos(format) && !isDbf(format);
    int n = 0;
    while (lines.next()) {
        exporting::Row row;
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            const QVariant stored = lines.value(i);
            QString value;
            if (typed && (kColumns[i].from == From::Date || isNumber(kColumns[i].name))) {
                row << (kColumns[i].from == From::Date ? dateOf(valueText(stored)) : numberOf(stored));
                continue;
            }
            switch (kColumns[i].from) {
            case From::Value:
                value = valueText(stored);
                break;
            case From::Date:
                value = workstationDate(valueText(stored));
                break;
            case From::Vital:
                value = isTrue(stored) ? QStringLiteral("1") : QString();
                break;
            case From::PriceDag:
                value = valueText(db.scalar(QStringLiteral("SELECT dag FROM price WHERE code=:code"),
                                            {{QStringLiteral("code"), stored}}));
                break;
            }
            if (oemInText && kColumns[i].oem)
                value = oemBytesAsAnsi(value);
            row << value;
        }
        if (retail)
            for (int i = 0; i < int(std::size(kRetail)); ++i)
                row << numberOf(lines.value(int(std::size(kColumns)) + i));
        table.rows << row;
        ui.setProgress(count, ++n);
    }
    return table;
}

QString exportInvoice(Database &db, const QString &doc, ExportFormat format, const QString &chosenName, Interaction &ui,
                      bool retail)
{
    QString path;
    try {
        const QVariantMap p{{QStringLiteral("doc"), doc}};
        if (!db.scalar(QStringLiteral("SELECT 1 FROM BillList WHERE doc=:doc"), p).isValid()
            && !db.scalar(QStringLiteral("SELECT 1 FROM Bills WHERE doc=:doc"), p).isValid()) {
            ui.showError(QStringLiteral("Накладная %1 не найдена").arg(doc));
            return {};
        }
        path = exportFileName(chosenName, format);
        const exporting::Table table = invoiceExportTable(db, doc, format, ui, retail);
        if (format == ExportFormat::Xlsx)
            exporting::XlsxWriter().write(table, path);
        else if (isDbf(format))
            exporting::DbfWriter(isDos(format) ? Encoding::Cp866 : Encoding::Windows1251).write(table, path);
        else
            exporting::XlsWriter().write(table, path);
    } catch (const OperationCancelled &) {
        throw;
    } catch (const AppError &e) {
        ui.showError(e.message());
        return {};
    }
    return path;
}

}  // namespace invoices
