#include "PriceExport.h"

#include "DbfWriter.h"
#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace price
{

namespace
{

struct PriceColumn {
    const char *name;
    int width;
};

// The price table's own names and widths; every column is text, as stored
// (the price keeps its decimal comma and two decimals).
constexpr PriceColumn kColumns[] = {{"code", 20}, {"name", 250}, {"producer", 250}, {"price", 20}, {"EAN", 13}};

} // namespace

QString priceExportFilter()
{
    return QStringLiteral("*.dbf (*.dbf);;*.xls (*.xls)");
}

PriceExportFormat priceExportFormatOfFilter(const QString &filter)
{
    return filter.startsWith(QLatin1String("*.xls")) ? PriceExportFormat::Xls : PriceExportFormat::Dbf;
}

std::optional<PriceExportFormat> priceExportFormatByName(const QString &name)
{
    if (name == QLatin1String("dbf"))
        return PriceExportFormat::Dbf;
    if (name == QLatin1String("xls"))
        return PriceExportFormat::Xls;
    return std::nullopt;
}

QString priceExportFileName(const QString &chosenName, PriceExportFormat format)
{
    return chosenName + (format == PriceExportFormat::Dbf ? QLatin1String(".dbf") : QLatin1String(".xls"));
}

exporting::Table priceExportTable(Database &db)
{
    exporting::Table table;
    for (const PriceColumn &c : kColumns)
        table.columns << exporting::Column{QString::fromLatin1(c.name), exporting::ColumnKind::Text, c.width, 0};
    QSqlQuery q = db.exec(QStringLiteral("SELECT code,name,producer,price,EAN FROM price ORDER BY rowid"));
    while (q.next()) {
        exporting::Row row;
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            row << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toString()));
        table.rows << row;
    }
    return table;
}

QString exportPrice(Database &db, PriceExportFormat format, const QString &chosenName, Interaction &ui)
{
    const QString path = priceExportFileName(chosenName, format);
    try {
        const exporting::Table table = priceExportTable(db);
        if (format == PriceExportFormat::Dbf) {
            exporting::DbfWriter(Encoding::Windows1251).write(table, path);
        } else {
            if (table.rows.size() > exporting::XlsWriter::MaxRows)
                throw AppError(QStringLiteral("В прайсе %1 строк, а лист Excel 97-2003 вмещает не больше %2. "
                                              "Выгрузите прайс в формате DBF.")
                                   .arg(table.rows.size())
                                   .arg(exporting::XlsWriter::MaxRows));
            exporting::XlsWriter().write(table, path);
        }
    } catch (const AppError &e) {
        ui.showError(e.message());
        return {};
    }
    return path;
}

} // namespace price
