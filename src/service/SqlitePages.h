#pragma once

#include <QList>
#include <QString>

// The engine's file format read and patched by hand, for a work copy of a
// damaged database that the engine itself no longer opens: a header or a
// first page overwritten. Everything read from the file is bounds-checked.
namespace sqlitepages {

// One row of the schema table as it lies on a page.
struct SchemaRow {
    QString type;  // "table", "index", "view" or "trigger"
    QString name;
    QString tableName;
    qint64 rootPage = 0;
    QString sql;
};

// The page size the file's header names, or 0 when the header names none.
int headerPageSize(const QString &path);

// Writes a fresh header for a file of `pageSize` pages over the first 100
// bytes; the rest of page 1 stays. Throws AppError.
void writeHeader(const QString &path, int pageSize);

// Replaces page 1 by a fresh header and an empty schema table. Throws AppError.
void writeEmptyFirstPage(const QString &path, int pageSize);

// The schema rows on the file's table leaf pages, page 1 left out (it is
// the damaged one); at most one row per name.
QList<SchemaRow> findSchemaRows(const QString &path, int pageSize);

}  // namespace sqlitepages
