#pragma once

#include "ExportTable.h"

#include <QList>
#include <QString>
#include <optional>

class Database;
class Interaction;

// "Экспорт Прайса": the stored price list (code, name, producer, price, EAN,
// in stored order) to a DBF or XLS file for other pharmacy programs.
namespace price {

// The two choices of the save dialog, in its order.
enum class PriceExportFormat { Dbf, Xls, Xlsx };

// "*.dbf |*.dbf|*.xls |*.xls|" as a Qt dialog filter, DBF first, then .xlsx.
QString priceExportFilter();
// The format of a filter the dialog reports as chosen; DBF when unknown.
PriceExportFormat priceExportFormatOfFilter(const QString &filter);
std::optional<PriceExportFormat> priceExportFormatByName(const QString &name);  // "dbf", "xls", "xlsx"

// The format's extension is appended unless the name already ends in it
// ("price" and "price.dbf" both become "price.dbf"); a name that holds no
// file name (a folder, only the extension) throws AppError.
QString priceExportFileName(const QString &chosenName, PriceExportFormat format);

// The rows of "SELECT code,name,producer,price,EAN FROM price", as text
// columns of the price table's widths; for a spreadsheet (`typed`) the price
// is a number. `ui`, when given, hears the progress of the reading.
exporting::Table priceExportTable(Database &db, bool typed = false, Interaction *ui = nullptr);

// Writes priceExportFileName(chosenName, format): DBF in Windows-1251 with
// its code-page mark, or an XLS worksheet ("Sheet 1", captions in bold,
// footer "Page &P of &N"). A price list longer than one worksheet holds
// (65 535 rows) is refused with a message that names the DBF instead; no
// file is written then. An .xlsx workbook has no such limit and holds the
// price as a number. Failures go to ui.showError; returns the path written,
// empty on failure. A stop (OperationCancelled) goes through, with no file written.
QString exportPrice(Database &db, PriceExportFormat format, const QString &chosenName, Interaction &ui);

}  // namespace price
