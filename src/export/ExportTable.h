#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A table as it goes into an export file (DBF or XLS): typed columns and rows
// of values. The writers know nothing of where the rows came from.
namespace exporting {

enum class ColumnKind { Text, Number, Date, Logical };

struct Column {
    QString name;  // field name (DBF: at most 10 ASCII characters)
    ColumnKind kind = ColumnKind::Text;
    int width = 0;     // characters; Date and Logical have fixed widths (8 and 1)
    int decimals = 0;  // Number only
};

// One value a column, in column order: QString for Text, double for Number,
// QDate for Date, bool for Logical. A null QVariant is an empty cell.
using Row = QVariantList;

struct Table {
    QList<Column> columns;
    QList<Row> rows;
};

}  // namespace exporting
