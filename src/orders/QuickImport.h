#pragma once

#include <QString>
#include <QStringList>

class Clock;
class Database;
class Interaction;

// The quick import of an order prepared in another program ("Импорт" on the
// orders page): every line whose goods are in the price list is added to the
// current order.
namespace orders {

// "Формат импорта заявок", in the order of the service page's list.
enum class ImportType { Text, Dbf, Excel };
const QStringList &importTypeNames();
// The open dialog's filter for a format.
QString importFileFilter(ImportType type);

// One line of the file and what became of it.
struct QuickImportLine {
    int number = 0;    // 1-based line or row of the file
    QString key;       // the code the file gives (price code or alternative code)
    QString quantity;  // as the file gives it
    QString code;      // the price list's code and name, for a line added
    QString name;
};

struct QuickImportResult {
    ImportType format = ImportType::Text;  // what the file turned out to be
    QList<QuickImportLine> added;          // put into the order
    QList<QuickImportLine> missing;        // goods not in the price list
    bool fileDeleted = false;
    QString fileName;  // without its folder
    QString date;      // DateOfOrder and TimeOfOrder as the workstation writes them
    QString time;
};

// Imports `path` into `ordernow` in one transaction, with DateOfOrder and
// TimeOfOrder of the configuration row: either every line or, on a bad
// line, nothing (AppError naming the line). The reader follows the file's
// content, not its name or the format chosen in the settings:
//  - text: "code;quantity" lines, codes of the price list;
//  - Excel (.xls or .xlsx): row 1 a heading; column A the alternative code
//    (price.dag), column C the quantity;
//  - DBF: a code field (CODE or KOD: the price list's code; DAG: the
//    alternative code) and a quantity field (QUANTITY, QNT, KOL, KOLVO or QTY).
// The file is deleted once something was added; when no line's goods are in
// the price list nothing is written and the file stays.
QuickImportResult quickImport(Database &db, const QString &path, const Clock &clock, Interaction &ui);

// "Заявка импортированна!!!", or why nothing was imported and the file kept.
QString quickImportHeadline(const QuickImportResult &result);

// What was added and what was not found, as lines to print or save.
QStringList quickImportReport(const QuickImportResult &result);
// The report as a text file (UTF-8 with a byte-order mark, CR LF); throws
// AppError when it cannot be written.
void saveQuickImportReport(const QuickImportResult &result, const QString &path);

}  // namespace orders
