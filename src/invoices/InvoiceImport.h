#pragma once

#include <QString>

class Database;
class Interaction;

namespace invoices {

enum class ImportOutcome {
    Stored,         // written: a new invoice, or one that replaced its earlier copy
    AlreadyLoaded,  // the same invoice is stored already; it and its pricing stay
    KeptStored,     // the file differs from a priced copy and the user kept the copy
};

// What one invoice file put into the tables.
struct ImportedInvoice {
    QString doc;
    int lines = 0;
    qint64 summ = 0;  // BillList.summ: whole rubles
    ImportOutcome outcome = ImportOutcome::Stored;
};

// Imports one invoice file (31 TAB-separated fields a line, Windows-1251
// unless a byte-order mark says otherwise, any line ending) into `Bills`,
// `margin` (an empty pricing row per line) and `BillList`. Lines are numbered
// 1..n in file order (`nline`, in `Bills` and `margin` alike). The whole file
// is read and checked first: a short line, a number that is not a number, an
// amount above 1e9 rubles, a date that is not a date or a second invoice
// number in the file stops the import with an AppError naming the file and
// the line, and nothing is written. An invoice stored already under the same
// number is left as it is when the file carries the same invoice (header and
// lines); otherwise it is replaced (its lines, pricing rows and list row, in
// the one transaction of the import), after a question when it is priced.
// Dates are stored as ISO text; numbers as numbers.
ImportedInvoice ImportInvoiceFile(Database &db, const QString &path, Interaction &ui);

// An invoice total kept exactly in 1/10000 of a ruble, rounded half to even
// to whole rubles: 100.5 -> 100, 101.5 -> 102.
qint64 WholeRublesHalfEven(qint64 tenThousandths);

}  // namespace invoices
