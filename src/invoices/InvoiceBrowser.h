#pragma once

#include "db/ResultRows.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;
class Interaction;

// The invoices tab's two views of the stored invoices.
namespace invoices {

// The invoice list of a period, both ends included, by date: "Поставщик",
// "Филиал", "Документ", "Дата", "Колво", "Сумма", then contract,
// DateContract, DateOfShipment, PayTime.
ResultRows InvoiceList(Database &db, const QDate &start, const QDate &end);

// The lines of one invoice joined with their pricing rows by line number
// (`nline`, the last column, hidden), by name; a line without a pricing row
// is not shown.
ResultRows InvoiceLines(Database &db, const QString &doc);

// "Удалить": after the question the invoice's list row, lines and pricing
// rows go together. True when deleted.
bool DeleteInvoice(Database &db, Interaction &ui, const QString &doc);

// How a view lays out its columns: share of the grid's width per column
// name; a column of the result not named here is hidden.
struct ColumnShare {
    const char *column;
    double share;
};
const QList<ColumnShare> &InvoiceListLayout();
const QList<ColumnShare> &InvoiceLinesLayout();
// After pricing: "%", "Прибль" and "Приход" at 0.05.
const QList<ColumnShare> &InvoicePricedLinesLayout();

// The lines view's totals row: the caption column and the summed columns.
inline constexpr const char *kLinesCaptionColumn = "Наименование";
const QStringList &InvoiceLinesSummedColumns();

}  // namespace invoices
