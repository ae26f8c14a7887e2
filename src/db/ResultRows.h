#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The rows of one query with its column names (the SQL aliases), read at
// once so that a grid can show them after the statement is gone.
struct ResultRows {
    QStringList columns;
    QList<QVariantList> rows;

    static ResultRows read(QSqlQuery &query);
    int column(const QString &name) const { return int(columns.indexOf(name)); }
    QVariant value(int row, const QString &column) const;
    // Sum of a column over all rows, reading numbers as the engine gives them.
    double sum(const QString &column) const;
    bool isEmpty() const { return rows.isEmpty(); }
};
