/*
 * Copies every row of an executed query into memory together with its column names, then answers
 * lookups by column name. An unknown name or an out-of-range row gives an invalid QVariant, or
 * zero from sum().
 */
#include "ResultRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

ResultRows ResultRows::read(QSqlQuery &query)
{
    ResultRows r;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        r.columns << record.fieldName(i);
    // Reads from the query's current position to its end, so it expects a freshly executed query.
    while (query.next()) {
        QVariantList row;
        row.reserve(r.columns.size());
        for (int i = 0; i < r.columns.size(); ++i)
            row << query.value(i);
        r.rows << row;
    }
    return r;
}

QVariant ResultRows::value(int row, const QString &columnName) const
{
    const int c = column(columnName);
    if (row < 0 || row >= rows.size() || c < 0)
        return {};
    return rows[row][c];
}

double ResultRows::sum(const QString &columnName) const
{
    const int c = column(columnName);
    double total = 0;
    if (c < 0)
        return total;
    for (const QVariantList &row : rows)
        total += row[c].toDouble();
    return total;
}
