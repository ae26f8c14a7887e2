#pragma once

#include "ExportTable.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Interaction;

// Export of one invoice's lines (table Bills) to a DBF or XLS file for other
// pharmacy programs: 25 text columns, texts in the DOS or Windows code page;
// or to an .xlsx workbook that a spreadsheet calculates with: the same
// columns with numbers as numbers and dates as dates, optionally followed by
// the retail price, margin and tag count the pharmacist has set.
namespace invoices {

// The four choices of the save dialog, in the dialog's order.
enum class ExportFormat { DbfDos, XlsDos, DbfWin, XlsWin, Xlsx };

struct ExportChoice {
    ExportFormat format;
    QString label;    // as the dialog shows it
    QString pattern;  // "*.dbf", "*.xls" or "*.xlsx"
    QString cliName;  // "dbf-dos", ... for `invoice-export --format`
};
// In the dialog's order.
const QList<ExportChoice> &exportChoices();
std::optional<ExportFormat> exportFormatByCliName(const QString &name);

// The file written for the name the user chose: the format's extension is
// appended unless the name already ends in it; a name that holds no file
// name (a folder, only the extension) throws AppError.
QString exportFileName(const QString &chosenName, ExportFormat format);

// The invoice's lines as the export file holds them, in the invoice's order.
// In the DOS formats the texts of the converted columns are prepared for the
// CP866 code page (see the source for how each file kind carries them).
// `retail` adds the columns "Розница", "Наценка", "%" and "КолЦенников"
// (.xlsx only: the other formats keep the columns other programs expect).
exporting::Table invoiceExportTable(Database &db, const QString &doc, ExportFormat format, Interaction &ui,
                                    bool retail = false);

// Writes the lines of invoice `doc` to exportFileName(chosenName, format),
// narrating progress through `ui`. An invoice that is not stored, or a
// failure, is reported with ui.showError and leaves no file behind. Returns
// the path written, empty on failure.
QString exportInvoice(Database &db, const QString &doc, ExportFormat format, const QString &chosenName, Interaction &ui,
                      bool retail = false);

}  // namespace invoices
