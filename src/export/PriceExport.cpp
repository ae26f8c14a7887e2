/*
 * Exports the stored price list as a five-column table to DBF, XLS or XLSX. The format comes from
 * the dialog's filter text or a name, and the file name from fileNameToWrite. priceExportTable
 * reads the rows in rowid order and keeps each value as text, turning only the price into a number
 * for XLSX. exportPrice picks the writer for the format, shows any AppError through ui.showError
 * and returns an empty path on failure.
 */
#include "PriceExport.h"

#include "DbfWriter.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"
#include "core/AppError.h"
#include "core/Cancellation.h"
#include "core/DecimalFormat.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace price {

namespace {

struct PriceColumn {
    const char *name;
    int width;
};

// The price table's own names and widths; every column is text, as stored
// (the price keeps its decimal comma and two decimals).
constexpr PriceColumn kColumns[] = {{"code", 20}, {"name", 250}, {"producer", 250}, {"price", 20}, {"EAN", 13}};
// Index of "price" in kColumns. Both the typed column and the row conversion use it, so it must
// follow that array's order.
constexpr int kPrice = 3;

}  // namespace

QString priceExportFilter()
{
    return QStringLiteral("*.dbf (*.dbf);;*.xls (*.xls);;*.xlsx (*.xlsx)");
}

PriceExportFormat priceExportFormatOfFilter(const QString &filter)
{
    // XLSX is tested first, since "*.xls" is a prefix of "*.xlsx" and would otherwise take it. Any
    // other filter falls to DBF.
    if (filter.startsWith(QLatin1String("*.xlsx")))
        return PriceExportFormat::Xlsx;
    return filter.startsWith(QLatin1String("*.xls")) ? PriceExportFormat::Xls : PriceExportFormat::Dbf;
}

std::optional<PriceExportFormat> priceExportFormatByName(const QString &name)
{
    if (name == QLatin1String("dbf"))
        return PriceExportFormat::Dbf;
    if (name == QLatin1String("xls"))
        return PriceExportFormat::Xls;
    if (name == QLatin1String("xlsx"))
        return PriceExportFormat::Xlsx;
    return std::nullopt;
}

QString priceExportFileName(const QString &chosenName, PriceExportFormat format)
{
    switch (format) {
    case PriceExportFormat::Dbf:
        return fileNameToWrite(chosenName, QStringLiteral(".dbf"));
    case PriceExportFormat::Xls:
        return fileNameToWrite(chosenName, QStringLiteral(".xls"));
    case PriceExportFormat::Xlsx:
        // Breaks to the shared return after the switch, so every path ends with a value.
        break;
    }
    return fileNameToWrite(chosenName, QStringLiteral(".xlsx"));
}

exporting::Table priceExportTable(Database &db, bool typed, Interaction *ui)
{
    // The count only serves the progress report, so without ui the query is skipped.
    const int count = ui ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM price")).toInt() : 0;
    exporting::Table table;
    for (const PriceColumn &c : kColumns)
        table.columns << exporting::Column{QString::fromLatin1(c.name), exporting::ColumnKind::Text, c.width, 0};
    // For a spreadsheet the price column becomes a number 12 wide with 2 decimals; the other
    // columns stay text.
    if (typed)
        table.columns[kPrice] = exporting::Column{table.columns[kPrice].name, exporting::ColumnKind::Number, 12, 2};
    QSqlQuery q = db.exec(QStringLiteral("SELECT code,name,producer,price,EAN FROM price ORDER BY rowid"));
    while (q.next()) {
        exporting::Row row;
        // Each value is read as text whatever its stored type; a null stays an empty cell.
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            row << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toString()));
        // A price that does not read as a number is kept as its text.
        if (typed)
            if (const std::optional<double> price = num::parse(row[kPrice].toString()))
                row[kPrice] = *price;
        // Progress goes out at each thousandth row, so 2500 rows report 1000 and 2000 only, and a
        // list under 1000 rows reports none while reading.
        table.rows << row;
        // Every row would cost more in reports than in reading.
        if (ui && table.rows.size() % 1000 == 0)
            ui->setProgress(count, int(table.rows.size()));
    }
    return table;
}

QString exportPrice(Database &db, PriceExportFormat format, const QString &chosenName, Interaction &ui)
{
    QString path;
    try {
        path = priceExportFileName(chosenName, format);
        const exporting::Table table = priceExportTable(db, format == PriceExportFormat::Xlsx, &ui);
        ui.setProgress(0, 0);
        if (format == PriceExportFormat::Xlsx) {
            exporting::XlsxWriter().write(table, path);
        } else if (format == PriceExportFormat::Dbf) {
            exporting::DbfWriter(Encoding::Windows1251).write(table, path);
        } else {
            // Checked before XlsWriter is made, so a list longer than MaxRows leaves no file.
            if (table.rows.size() > exporting::XlsWriter::MaxRows)
                throw AppError(QStringLiteral("В прайсе %1 строк, а лист Excel 97-2003 вмещает не больше %2. "
                                              "Выгрузите прайс в формате DBF.")
                                   .arg(table.rows.size())
                                   .arg(exporting::XlsWriter::MaxRows));
            exporting::XlsWriter().write(table, path);
        }
    } catch (const OperationCancelled &) {
        // A stop is rethrown rather than shown, so the caller sees the cancellation.
        throw;
    } catch (const AppError &e) {
        ui.showError(e.message());
        // An empty path tells the caller nothing was written.
        return {};
    }
    return path;
}

}  // namespace price
