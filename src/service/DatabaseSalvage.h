#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What could be read of a damaged database, carried into a new file.
struct SalvageResult {
    int tables = 0;  // tables found and read
    qint64 rows = 0;
    QStringList tablesWithLoss;  // tables where some rows could not be read
};

// Builds `target`, a new file, from whatever tables and rows `source` still
// holds. `source` is a work copy: when the engine cannot read its schema, a
// fresh header and then a fresh first page are written into it, the schema
// rows being found again on its pages. Rows are read table by table, in
// rowid order, and a damaged stretch is stepped over to the rows behind it.
// Reports the share done 0..100. When no table can be found at all the
// target is left empty. Throws AppError.
SalvageResult SalvageDatabase(const QString &source, const QString &target, const std::function<void(int)> &progress);
