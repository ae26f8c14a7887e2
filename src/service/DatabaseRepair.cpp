#include "DatabaseMaintenance.h"

#include "SqliteFile.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "startup/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace maintenance {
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

struct SchemaEntry {
    QString type, name, sql;
};

QList<SchemaEntry> readSchema(sqlite3 *db)
{
    QList<SchemaEntry> out;
    Statement s(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"));
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
        out.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.st, 0))),
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.st, 1))),
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.st, 2)))});
    if (rc != SQLITE_DONE)
        throw AppError(QStringLiteral("Структура базы данных не читается (") + sqlitefile::lastError(db)
                       + QStringLiteral("). Восстановите базу данных из копии."));
    return out;
}

// Copies the rows of one table that can be read: forwards from the start
// until a damaged page stops the scan, then backwards from the end down to
// the damage. Returns the rows copied; `lost` tells whether a scan stopped.
qint64 salvageTable(sqlite3 *from, sqlite3 *to, const QString &table, bool &lost)
{
    const QString q = quoted(table);
    qint64 copied = 0;
    sqlite3_int64 last = 0;
    bool haveLast = false;
    auto copyRows = [&](const QString &sql, bool forward) -> bool {
        Statement read(from, sql);
        const int columns = sqlite3_column_count(read.st);
        QStringList names, marks;
        for (int c = 0; c < columns; ++c) {
            names << (c == 0 ? QStringLiteral("rowid") : quoted(QString::fromUtf8(sqlite3_column_name(read.st, c))));
            marks << QStringLiteral("?");
        }
        Statement write(to, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                .arg(q, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        int rc;
        while ((rc = sqlite3_step(read.st)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_value(write.st, c + 1, sqlite3_column_value(read.st, c));
            if (sqlite3_step(write.st) != SQLITE_DONE)
                throw AppError(sqlitefile::lastError(to));
            sqlite3_reset(write.st);
            copied += sqlite3_changes(to);
            if (forward) {
                last = sqlite3_column_int64(read.st, 0);
                haveLast = true;
            }
        }
        return rc == SQLITE_DONE;
    };
    try {
        if (copyRows(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(q), true))
            return copied;
    } catch (const AppError &) {
        // the damage sits where the scan begins
    }
    lost = true;
    try {
        copyRows(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > %2 ORDER BY rowid DESC")
                     .arg(q)
                     .arg(haveLast ? last : std::numeric_limits<sqlite3_int64>::min()),
                 false);
    } catch (const AppError &) {
    }
    return copied;
}

}  // namespace

RepairReport RepairDatabase(Workspace &ws, const Clock &clock, Interaction &ui)
{
    RepairReport report;
    ui.setProgress(100, 10);
    report.problems = sqlitefile::integrityCheck(ws.db().engine());
    if (report.problems == QLatin1String("ok")) {
        ui.setProgress(100, 0);
        ui.showMessage(QStringLiteral("Проверка базы данных завершена: повреждений не найдено."));
        return report;
    }
    report.damaged = true;

    const QString live = ws.db().path();
    const QDir dir(ws.dataDir());
    const QDateTime now = clock.now();
    const QString damagedName = QStringLiteral("base_damaged_") + stamp::shortDate(now.date())
                                + now.time().toString(QStringLiteral("_HH-mm-ss"));
    report.damagedCopy = dir.filePath(damagedName);
    const QString rebuilt = live + QStringLiteral(".rebuild");
    const QString source = live + QStringLiteral(".damaged");
    for (const QString &f : {rebuilt, source})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(f + QLatin1String(suffix));

    // The connection closes so that everything it wrote is in the file.
    ws.db().close();
    auto cleanup = [&] {
        for (const QString &f : {rebuilt, source})
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(f + QLatin1String(suffix));
    };
    try {
        // The damaged file is read from a copy and kept untouched.
        if (!QFile::copy(live, report.damagedCopy) || !QFile::copy(live, source))
            throw AppError(QStringLiteral("Не удалось сохранить повреждённый файл как %1").arg(damagedName));
        {
            SqliteFile from(source, SqliteFile::ReadWrite);
            SqliteFile to(rebuilt, SqliteFile::Create);
            const QList<SchemaEntry> schema = readSchema(from.get());
            to.exec(QStringLiteral("BEGIN"));
            int done = 0;
            for (const SchemaEntry &e : schema) {
                ++done;
                if (e.type != QLatin1String("table") || e.name.startsWith(QLatin1String("sqlite_")))
                    continue;
                to.exec(e.sql);
                bool lost = false;
                report.rowsKept += salvageTable(from.get(), to.get(), e.name, lost);
                if (lost)
                    report.tablesWithLoss << e.name;
                ui.setProgress(100, 10 + done * 80 / int(schema.size()));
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
        }
        sqlitefile::replaceFile(rebuilt, live);
    } catch (...) {
        cleanup();
        QFile::remove(report.damagedCopy);  // base.abs itself stays as it was
        ws.reopenDatabase();
        ui.setProgress(100, 0);
        throw;
    }
    cleanup();
    QFile::remove(live + QStringLiteral("-shm"));
    ws.reopenDatabase();
    ui.setProgress(100, 0);
    QString text = QStringLiteral("База данных была повреждена и восстановлена: перенесено строк %1.")
                       .arg(report.rowsKept);
    if (!report.tablesWithLoss.isEmpty())
        text += QStringLiteral(" Часть строк утрачена в таблицах: ") + report.tablesWithLoss.join(QStringLiteral(", "))
                + QLatin1Char('.');
    text += QStringLiteral(" Повреждённый файл сохранён как ") + damagedName + QLatin1Char('.');
    ui.showMessage(text);
    return report;
}

std::pair<qint64, qint64> CompactDatabase(Workspace &ws, Interaction &ui)
{
    Database &db = ws.db();
    const QString path = db.path();
    auto size = [&] { return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size(); };
    const qint64 before = size();
    struct Progress {
        Interaction *ui;
        int step = 0;
    } progress{&ui};
    // Each progress event moves the bar one step on, as far as it goes.
    sqlite3_progress_handler(
        db.engine(), 20000,
        [](void *p) -> int {
            auto *pr = static_cast<Progress *>(p);
            pr->ui->setProgress(100, std::min(++pr->step, 99));
            return 0;
        },
        &progress);
    try {
        db.exec(QStringLiteral("VACUUM"));
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        sqlite3_progress_handler(db.engine(), 0, nullptr, nullptr);
        ui.setProgress(100, 0);
        throw;
    }
    sqlite3_progress_handler(db.engine(), 0, nullptr, nullptr);
    ui.setProgress(100, 0);
    const qint64 after = size();
    ui.showMessage(QStringLiteral("Сжатие базы данных завершено: было %1 КБ, стало %2 КБ.")
                       .arg((before + 1023) / 1024)
                       .arg((after + 1023) / 1024));
    return {before, after};
}

}  // namespace maintenance
