#include "InvoiceExport.h"

#include "DbfWriter.h"
#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"

#include <QDate>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlQuery>
#include <iterator>

namespace invoices {

namespace {

using exporting::Column;
using exporting::ColumnKind;

// How a file column's text comes from its Bills column.
enum class From {
    Value,      // the stored value as text
    Date,       // a stored ISO date in the workstation's form
    Vital,      // "1" for a vital line, else nothing
    PriceDag,   // the price list's `dag` of the line's code, nothing when not listed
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
        sources << QString::fromLatin1(c.source);
    // Stored order, as the lines were imported.
    return QStringLiteral("SELECT %1 FROM Bills WHERE doc=:doc ORDER BY nline").arg(sources.join(QLatin1Char(',')));
}

}  // namespace

const QList<ExportChoice> &exportChoices()
{
    static const QList<ExportChoice> choices = {
        {ExportFormat::DbfDos, QStringLiteral("*.dbf (DOS)"), QStringLiteral("*.dbf"), QStringLiteral("dbf-dos")},
        {ExportFormat::XlsDos, QStringLiteral("*.xls (DOS)   "), QStringLiteral("*.xls"), QStringLiteral("xls-dos")},
        {ExportFormat::DbfWin, QStringLiteral("*.dbf (WIN)"), QStringLiteral("*.dbf"), QStringLiteral("dbf-win")},
        {ExportFormat::XlsWin, QStringLiteral("*.xls (WIN)   "), QStringLiteral("*.xls"), QStringLiteral("xls-win")},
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
    return chosenName + (isDbf(format) ? QLatin1String(".dbf") : QLatin1String(".xls"));
}

exporting::Table invoiceExportTable(Database &db, const QString &doc, ExportFormat format, Interaction &ui)
{
    exporting::Table table;
    for (const ExportColumn &c : kColumns)
        table.columns << Column{QString::fromLatin1(c.name), ColumnKind::Text, c.width, 0};

    const int count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bills WHERE doc=:doc"), {{QStringLiteral("doc"), doc}})
                          .toInt();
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
        table.rows << row;
        ui.setProgress(count, ++n);
    }
    return table;
}

QString exportInvoice(Database &db, const QString &doc, ExportFormat format, const QString &chosenName,
                      Interaction &ui)
{
    const QString path = exportFileName(chosenName, format);
    try {
        const QVariantMap p{{QStringLiteral("doc"), doc}};
        if (!db.scalar(QStringLiteral("SELECT 1 FROM BillList WHERE doc=:doc"), p).isValid()
            && !db.scalar(QStringLiteral("SELECT 1 FROM Bills WHERE doc=:doc"), p).isValid()) {
            ui.showError(QStringLiteral("Накладная %1 не найдена").arg(doc));
            return {};
        }
        const exporting::Table table = invoiceExportTable(db, doc, format, ui);
        if (isDbf(format))
            exporting::DbfWriter(isDos(format) ? Encoding::Cp866 : Encoding::Windows1251).write(table, path);
        else
            exporting::XlsWriter().write(table, path);
    } catch (const AppError &e) {
        ui.showError(e.message());
        return {};
    }
    return path;
}

}  // namespace invoices
