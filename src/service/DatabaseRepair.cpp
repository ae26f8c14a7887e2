/*
 * Checks the database and, when it is damaged, rebuilds it from what can still be read; it also
 * compacts it on request. RepairDatabase keeps the damaged file untouched under a free stamped
 * name. It lets SalvageDatabase read a work copy and write a new file, and only then moves the new
 * file over base.abs. A failure removes the work files and the kept copy and tries to reopen the
 * old database. CompactDatabase runs VACUUM on the open connection with a progress handler and
 * reports the sizes.
 */
#include "DatabaseMaintenance.h"

#include "DatabaseSalvage.h"
#include "HeldDatabase.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "db/DatabaseDamage.h"
#include "db/SqliteFile.h"
#include "startup/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace maintenance {
namespace {

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

QString checkOpenDatabase(Workspace &ws)
{
    try {
        // Any error from the check is returned as text, so callers only compare against "ok".
        return sqlitefile::integrityCheck(ws.db().engine());
    } catch (const AppError &e) {
        return e.message();
    }
}

}  // namespace

RepairReport RepairDatabase(Workspace &ws, const Clock &clock, Interaction &ui)
{
    RepairReport report;
    HeldDatabase held(ws);
    ui.setProgress(100, 10);
    // Damage the workspace already recorded is taken as the finding without running a check.
    report.problems = ws.databaseDamage().isEmpty() ? checkOpenDatabase(ws) : ws.databaseDamage();
    if (report.problems == QLatin1String("ok")) {
        ui.setProgress(100, 0);
        ui.showMessage(QStringLiteral("Проверка базы данных завершена: повреждений не найдено."));
        return report;
    }
    report.damaged = true;

    const QString live = held.path();
    report.damagedCopy = FreeStampedCopyPath(ws.dataDir(), QStringLiteral("damaged"), clock.now());
    const QString damagedName = QFileInfo(report.damagedCopy).fileName();
    const QString rebuilt = live + QStringLiteral(".rebuild");
    const QString source = live + QStringLiteral(".damaged");
    auto cleanup = [&] {
        removeWithCompanions(rebuilt);
        removeWithCompanions(source);
    };
    // Work files left by an earlier attempt are deleted first, as QFile::copy below does not
    // overwrite an existing file.
    cleanup();
    int tablesFound = 0;
    try {
        // Everything the connection wrote is in the file once it is closed.
        held.release();
        const QString journal = held.leftoverJournal();
        // The damaged file is kept untouched, and read from a work copy
        // that the salvage may patch.
        if (!QFile::copy(live, report.damagedCopy) || !QFile::copy(live, source)
            || (!journal.isEmpty() && !QFile::copy(journal, JournalOf(source))))
            throw AppError(QStringLiteral("Не удалось сохранить повреждённый файл как %1").arg(damagedName));
        const SalvageResult salvaged =
            SalvageDatabase(source, rebuilt, [&](int share) { ui.setProgress(100, 10 + share * 80 / 100); });
        report.rowsKept = salvaged.rows;
        tablesFound = salvaged.tables;
        report.tablesWithLoss = salvaged.tablesWithLoss;
        // A journal of the damaged file goes with the kept copy, and before
        // the rebuilt file takes the place: left beside it, the next open
        // would read the damaged file's pages into the rebuilt one.
        if (!journal.isEmpty())
            sqlitefile::replaceFile(journal, JournalOf(report.damagedCopy));
        try {
            sqlitefile::replaceFile(rebuilt, live);
        } catch (...) {
            // If the new file cannot take the place, the journal returns beside the untouched
            // base.abs before the exception goes on.
            if (!journal.isEmpty())
                sqlitefile::replaceFile(JournalOf(report.damagedCopy), journal);
            throw;
        }
    } catch (...) {
        cleanup();
        QFile::remove(report.damagedCopy);  // base.abs itself stays as it was
        try {
            // Reopens only when no damage is recorded and the connection is closed; a reopen
            // failure is swallowed so the original error is rethrown.
            if (ws.databaseDamage().isEmpty() && !ws.db().isOpen())
                ws.reopenDatabase();
        } catch (const AppError &) {
            // the failure that brought us here is the one to tell
        }
        ui.setProgress(100, 0);
        throw;
    }
    cleanup();
    held.reopen();
    ui.setProgress(100, 0);
    QString text =
        tablesFound > 0
            ? QStringLiteral("База данных была повреждена и восстановлена: перенесено строк %1.").arg(report.rowsKept)
            : QStringLiteral("База данных была повреждена: в файле не найдено ни одной таблицы, "
                             "создана новая пустая база данных.");
    if (!report.tablesWithLoss.isEmpty())
        text += QStringLiteral(" Часть строк утрачена в таблицах: ") + report.tablesWithLoss.join(QStringLiteral(", "))
                + QLatin1Char('.');
    text += QStringLiteral(" Повреждённый файл сохранён как ") + damagedName + QLatin1Char('.');
    ui.showMessage(text);
    return report;
}

std::pair<qint64, qint64> CompactDatabase(Workspace &ws, Interaction &ui)
{
    const QString refused = QStringLiteral("Сжатие не выполнено: база данных повреждена. Сначала восстановите её "
                                           "структуру («Восстановление структуры БД», команда db-check) или верните "
                                           "её из копии («Восстановление из копии», команда db-restore ФАЙЛ).");
    if (!ws.databaseDamage().isEmpty())
        throw AppError(refused);
    HeldDatabase held(ws);
    Database &db = ws.db();
    const QString path = db.path();
    // Both figures count the file plus its journal when one exists.
    auto size = [&] { return QFileInfo(path).size() + QFileInfo(JournalOf(path)).size(); };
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
        // The TRUNCATE checkpoint leaves a WAL file, when the database uses one, at zero bytes.
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DatabaseDamaged &) {
        // The handler points at a stack object, so it is removed on every path out of this
        // function.
        sqlite3_progress_handler(db.engine(), 0, nullptr, nullptr);
        ui.setProgress(100, 0);
        // Damage found during VACUUM is reported with the same advice as damage known beforehand.
        throw AppError(refused);
    } catch (...) {
        sqlite3_progress_handler(db.engine(), 0, nullptr, nullptr);
        ui.setProgress(100, 0);
        throw;
    }
    sqlite3_progress_handler(db.engine(), 0, nullptr, nullptr);
    ui.setProgress(100, 0);
    const qint64 after = size();
    // Sizes are rounded up to whole KB: 1025 bytes shows as 2 KB, and 0 bytes as 0.
    ui.showMessage(QStringLiteral("Сжатие базы данных завершено: было %1 КБ, стало %2 КБ.")
                       .arg((before + 1023) / 1024)
                       .arg((after + 1023) / 1024));
    return {before, after};
}

}  // namespace maintenance
