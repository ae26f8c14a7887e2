#pragma once

#include <QString>

class Database;
class Interaction;

namespace invoices {

// What one invoice file put into the tables.
struct ImportedInvoice {
    QString doc;
    int lines = 0;
    qint64 summ = 0;  // BillList.summ: whole rubles
};

// Imports one invoice file (31 TAB-separated fields a line, Windows-1251
// unless a byte-order mark says otherwise, any line ending) into `Bills`,
// `margin` (an empty pricing row per line) and `BillList`. The whole file is
// one transaction, together with the removal of an earlier copy of the same
// invoice number (its lines, pricing rows and list row): a short line, a
// number that is not a number or a date that is not a date stops the import
// with an AppError naming the file and the line, and the tables stay as they
// were. Dates are stored as ISO text; numbers as numbers.
ImportedInvoice ImportInvoiceFile(Database &db, const QString &path, Interaction &ui);

// An invoice total kept exactly in 1/10000 of a ruble, rounded half to even
// to whole rubles: 100.5 -> 100, 101.5 -> 102.
qint64 WholeRublesHalfEven(qint64 tenThousandths);

}  // namespace invoices
