#include "DatabaseSalvage.h"

#include "db/SqliteFile.h"
#include "SqlitePages.h"
#include "core/AppError.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

struct Statement {
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const QString &sql)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            const QString err = sqlitefile::lastError(db);
            sqlite3_finalize(st);
            st = nullptr;
            throw AppError(err);
        }
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString text(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
}

struct SchemaEntry {
    QString type, name, sql;
};

// The source opened so that a file shorter than its header says, or with a
// schema the engine would refuse, still reads.
std::unique_ptr<SqliteFile> openSource(const QString &path)
{
    auto f = std::make_unique<SqliteFile>(path, SqliteFile::ReadWrite);
    f->exec(QStringLiteral("PRAGMA writable_schema=ON"));
    return f;
}

// The whole schema, or nothing when it cannot be read to its end.
std::optional<QList<SchemaEntry>> readSchema(const QString &path)
{
    try {
        const auto f = openSource(path);
        QList<SchemaEntry> out;
        Statement s(f->get(), QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"));
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
            out.append({text(s.st, 0), text(s.st, 1), text(s.st, 2)});
        if (rc != SQLITE_DONE || out.isEmpty())
            return std::nullopt;
        return out;
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void insertSchemaRows(const QString &path, const QList<sqlitepages::SchemaRow> &rows)
{
    const auto f = openSource(path);
    f->exec(QStringLiteral("BEGIN"));
    Statement ins(f->get(), QStringLiteral("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
                                           "VALUES (?, ?, ?, ?, ?)"));
    for (const sqlitepages::SchemaRow &r : rows) {
        const QByteArray type = r.type.toUtf8(), name = r.name.toUtf8(), table = r.tableName.toUtf8(),
                         sql = r.sql.toUtf8();
        sqlite3_bind_text(ins.st, 1, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.st, 3, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins.st, 4, r.rootPage);
        sqlite3_bind_text(ins.st, 5, sql.constData(), int(sql.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(ins.st) != SQLITE_DONE)
            throw AppError(sqlitefile::lastError(f->get()));
        sqlite3_reset(ins.st);
    }
    f->exec(QStringLiteral("COMMIT"));
}

// The schema of the source, patching the work copy until the engine reads
// it: first the header, then the first page, whose schema rows are looked
// for on the other pages.
QList<SchemaEntry> recoverSchema(const QString &source)
{
    if (auto schema = readSchema(source))
        return *schema;
    QList<int> sizes{4096, 1024, 2048, 8192, 16384, 32768, 65536, 512};
    if (const int named = sqlitepages::headerPageSize(source)) {
        sizes.removeAll(named);
        sizes.prepend(named);
    }
    for (int size : sizes) {
        sqlitepages::writeHeader(source, size);
        if (auto schema = readSchema(source))
            return *schema;
    }
    int best = 0;
    QList<sqlitepages::SchemaRow> found;
    for (int size : sizes) {
        QList<sqlitepages::SchemaRow> rows = sqlitepages::findSchemaRows(source, size);
        if (rows.size() > found.size()) {
            found = rows;
            best = size;
        }
    }
    if (!found.isEmpty()) {
        sqlitepages::writeEmptyFirstPage(source, best);
        insertSchemaRows(source, found);
        if (auto schema = readSchema(source))
            return *schema;
    }
    return {};
}

// Copies the rows of one table that can be read. A scan runs in rowid order
// until a damaged page stops it; then the first rowid behind the damage
// from which reading works again is searched for, and the scan goes on
// from there. Returns the rows copied; `lost` tells whether rows were skipped.
qint64 salvageTable(sqlite3 *from, sqlite3 *to, const QString &table, bool &lost)
{
    using Rowid = sqlite3_int64;
    const QString q = quoted(table);
    Statement probe(from, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(q));
    Statement read(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(q));
    const int columns = sqlite3_column_count(read.st);
    QStringList names, marks;
    for (int c = 0; c < columns; ++c) {
        names << (c == 0 ? QStringLiteral("rowid") : quoted(QString::fromUtf8(sqlite3_column_name(read.st, c))));
        marks << QStringLiteral("?");
    }
    Statement write(to, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(q, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));

    // -1: reading fails from `start`; 0: nothing from there on; 1: a row.
    auto readable = [&](Rowid start) {
        sqlite3_reset(probe.st);
        sqlite3_bind_int64(probe.st, 1, start);
        const int rc = sqlite3_step(probe.st);
        return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
    };
    constexpr Rowid kMax = std::numeric_limits<Rowid>::max();
    qint64 copied = 0;
    Rowid start = std::numeric_limits<Rowid>::min();
    for (;;) {
        sqlite3_reset(read.st);
        sqlite3_bind_int64(read.st, 1, start);
        // Behind the last row read, and behind the highest one.
        Rowid next = start, highest = start;
        int rc;
        while ((rc = sqlite3_step(read.st)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_value(write.st, c + 1, sqlite3_column_value(read.st, c));
            if (sqlite3_step(write.st) != SQLITE_DONE)
                throw AppError(sqlitefile::lastError(to));
            sqlite3_reset(write.st);
            copied += sqlite3_changes(to);
            const Rowid id = sqlite3_column_int64(read.st, 0);
            if (id == kMax)
                return copied;
            next = id + 1;
            highest = std::max(highest, next);
        }
        if (rc == SQLITE_DONE)
            return copied;
        lost = true;
        // Past the damage by growing steps, then back to the lowest start
        // that reads. A damaged page may hand out a rowid below this scan's
        // start: then on from the highest, or the scan would come back to
        // the same damage forever.
        Rowid bad = next > start ? next : highest, good = 0;
        for (Rowid step = 1;; step *= 2) {
            if (bad > kMax - step)
                return copied;
            const Rowid at = bad + step;
            const int r = readable(at);
            if (r == 0)
                return copied;
            if (r > 0) {
                good = at;
                break;
            }
            bad = at;
            if (step > kMax / 4)
                return copied;
        }
        while (good - bad > 1) {
            const Rowid mid = bad + (good - bad) / 2;
            if (readable(mid) > 0)
                good = mid;
            else
                bad = mid;
        }
        start = good;
    }
}

}  // namespace

SalvageResult SalvageDatabase(const QString &source, const QString &target, const std::function<void(int)> &progress)
{
    const QList<SchemaEntry> schema = recoverSchema(source);
    SalvageResult result;
    const auto from = openSource(source);
    SqliteFile to(target, SqliteFile::Create);
    // Written out even when nothing is found: an empty file is what a lost
    // database looks like, and the program refuses to open one.
    to.exec(QStringLiteral("PRAGMA user_version=0"));
    to.exec(QStringLiteral("BEGIN"));
    int done = 0;
    for (const SchemaEntry &e : schema) {
        ++done;
        if (e.type != QLatin1String("table") || e.name.startsWith(QLatin1String("sqlite_")))
            continue;
        try {
            to.exec(e.sql);
        } catch (const AppError &) {
            result.tablesWithLoss << e.name;  // a statement damaged beyond use
            continue;
        }
        bool lost = false;
        try {
            result.rows += salvageTable(from->get(), to.get(), e.name, lost);
        } catch (const AppError &) {
            lost = true;  // the table cannot even be read
        }
        ++result.tables;
        if (lost)
            result.tablesWithLoss << e.name;
        if (progress)
            progress(done * 100 / int(schema.size()));
    }
    for (const SchemaEntry &e : schema) {
        if (e.type == QLatin1String("table"))
            continue;
        try {
            to.exec(e.sql);
        } catch (const AppError &) {
            // an index or view that no longer fits its table is left out
        }
    }
    to.exec(QStringLiteral("COMMIT"));
    const QString check = sqlitefile::integrityCheck(to.get());
    if (check != QLatin1String("ok"))
        throw AppError(QStringLiteral("Восстановленная база данных не прошла проверку: ") + check);
    to.close();
    return result;
}
