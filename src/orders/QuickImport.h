#pragma once

#include <QString>
#include <QStringList>

class Clock;
class Database;
class Interaction;

// The quick import of an order prepared in another program ("Импорт" on the
// orders page): every line whose goods are in the price list is added to the
// current order.
namespace orders
{

// "Формат импорта заявок", in the order of the service page's list.
enum class ImportType { Text, Dbf, Excel };
const QStringList &importTypeNames();
// The open dialog's filter for a format.
QString importFileFilter(ImportType type);

struct QuickImportResult {
    int added = 0;   // lines put into the order
    int skipped = 0; // lines whose goods are not in the price list
    QString date;    // DateOfOrder and TimeOfOrder as the workstation writes them
    QString time;
};

// Imports `path` into `ordernow` in one transaction, with DateOfOrder and
// TimeOfOrder of the configuration row: either every line or, on a bad
// line, nothing (AppError naming the line). The file is deleted after a
// successful import.
//  - Text: "code;quantity" lines, codes of the price list.
//  - Excel (.xls or .xlsx, told apart by content): row 1 a heading; column A
//    the alternative code (price.dag), column C the quantity.
//  - DBF: a code field (CODE or KOD: the price list's code; DAG: the
//    alternative code) and a quantity field (QUANTITY, QNT, KOL, KOLVO or QTY).
QuickImportResult quickImport(Database &db, ImportType type, const QString &path, const Clock &clock, Interaction &ui);

} // namespace orders
