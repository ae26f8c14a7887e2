/*
 * Makes, lists and restores copies of the program's SQLite database. Each new file is written
 * under a work name (".part" or ".restore"), checked, and only then moved into place with
 * sqlitefile::replaceFile. On failure the work file and its companions are deleted and the
 * exception is passed on. Backups go through the engine's backup from the open connection. A
 * restore copies the chosen file byte for byte and checks it with validateCopy. It then keeps the
 * replaced database under a second name and swaps the new file in while a HeldDatabase exists.
 */
#include "DatabaseMaintenance.h"

#include "HeldDatabase.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "db/SqliteFile.h"
#include "startup/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace maintenance {
namespace {

// The tables every copy of our database holds since its first start.
const char *const kOwnTables[] = {"config", "ordernow", "orderlist",   "orders", "BillList",
                                  "Bills",  "margin",   "contractors", "storage"};

// Deletes a database file with its rollback journal and WAL files; absent files are passed over,
// as QFile::remove's result is ignored.
void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Byte copy with the share copied on the progress bar; the copy reaches
// the disk before it counts as made.
void copyBytes(const QString &from, const QString &to, Interaction &ui)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(from, in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Не удалось создать файл %1: %2").arg(to, out.errorString()));
    const qint64 size = in.size();
    qint64 done = 0;
    while (!in.atEnd()) {
        // Reads 1 MiB at a time; for a 3 MiB file the bar shows 33, 66, 100, and an empty file
        // keeps it at 0.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            throw AppError(QStringLiteral("Ошибка чтения файла %1: %2").arg(from, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw AppError(QStringLiteral("Ошибка записи файла %1: %2").arg(to, out.errorString()));
        done += chunk.size();
        ui.setProgress(100, size > 0 ? int(done * 100 / size) : 0);
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw AppError(QStringLiteral("Ошибка записи файла %1: %2").arg(to, out.errorString()));
    // done is compared with the size taken at open, so a source that grows or shrinks during the
    // copy is refused.
    if (done != size)
        throw AppError(QStringLiteral("Файл %1 скопирован не полностью").arg(from));
}

// Refuses a file that is not a sound database of this program.
void validateCopy(const QString &path, const QString &shownName)
{
    // %1 is filled now with the shown name and %2 later with the reason, so each refusal below
    // names the file the user chose.
    const QString refused = QStringLiteral("Файл %1 не является копией базы данных программы: %2").arg(shownName);
    if (!sqlitefile::hasDatabaseHeader(path))
        throw AppError(refused.arg(QStringLiteral("это не файл базы данных")));
    SqliteFile file(path, SqliteFile::ReadWrite);
    QString check;
    try {
        // An integrity check that throws counts as one that reports problems, with its message as
        // the reason; only the first three lines of the report are shown.
        check = sqlitefile::integrityCheck(file.get());
    } catch (const AppError &e) {
        check = e.message();
    }
    if (check != QLatin1String("ok"))
        throw AppError(refused.arg(QStringLiteral("файл повреждён (") + check.section(QLatin1Char('\n'), 0, 2)
                                   + QLatin1Char(')')));
    QStringList present;
    for (const QString &t : sqlitefile::tableNames(file.get()))
        present << t.toLower();
    QStringList missing;
    // Table names are compared without case, and the message lists every missing one, not just the
    // first.
    for (const char *t : kOwnTables)
        if (!present.contains(QString::fromLatin1(t).toLower()))
            missing << QString::fromLatin1(t);
    if (!missing.isEmpty())
        throw AppError(refused.arg(QStringLiteral("в нём нет таблиц ") + missing.join(QStringLiteral(", "))));
}

// A checked copy of the open database at `target`, written aside and
// renamed into place only when it passed its check.
void checkedCopy(Database &db, const QString &target, Interaction &ui)
{
    const QString part = target + QStringLiteral(".part");
    // A work file left by an earlier failed attempt is deleted first, so the backup starts on a
    // fresh file.
    removeWithCompanions(part);
    try {
        {
            SqliteFile copy(part, SqliteFile::Create);
            // The engine copies a consistent state while the connection stays open.
            sqlitefile::backup(db.engine(), copy.get(), [&](int share) { ui.setProgress(100, share); });
            QString check;
            try {
                check = sqlitefile::integrityCheck(copy.get());
            } catch (const AppError &e) {
                check = e.message();
            }
            if (check != QLatin1String("ok"))
                throw AppError(QStringLiteral("База данных повреждена, резервная копия не создана, прежние копии "
                                              "не тронуты. Восстановите структуру базы данных "
                                              "(«Восстановление структуры БД», команда db-check). Проверка: ")
                               + check.section(QLatin1Char('\n'), 0, 2));
            // The copy is closed at the end of this scope, before replaceFile moves it over the
            // target; an earlier copy at `target` is touched only by that move.
            copy.close();
        }
        sqlitefile::replaceFile(part, target);
    } catch (...) {
        removeWithCompanions(part);
        ui.setProgress(100, 0);
        throw;
    }
    ui.setProgress(100, 0);
}

// Keeps base.abs under `kept` before it is replaced: a second name for the
// same file, so that base.abs never goes missing in between. A journal left
// by a crash belongs to that file and moves with it.
void keepReplaced(const HeldDatabase &held, const QString &kept)
{
    const QString live = held.path();
    const QString journal = held.leftoverJournal();
    // A hard link gives base.abs a second name without copying. EEXIST refuses the step; any other
    // link error falls back to a byte copy with no progress shown, and the kept file is then a
    // separate copy.
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) != 0) {
        // Another file of that name is someone's copy: never written over.
        if (errno == EEXIST)
            throw AppError(QStringLiteral("Файл %1 уже существует, база данных не заменена").arg(kept));
        SilentInteraction quiet;
        copyBytes(live, kept, quiet);
    }
    if (!journal.isEmpty())
        sqlitefile::replaceFile(journal, JournalOf(kept));
}

}  // namespace

QString BackupFileName(const QDate &date)
{
    // The day's copy has no time in its name, so a second backup on the same day replaces it.
    return QStringLiteral("base_") + stamp::shortDate(date);
}

QString StampedCopyName(const QString &kind, const QDateTime &moment)
{
    return QStringLiteral("base_%1_%2%3")
        .arg(kind, stamp::shortDate(moment.date()), moment.time().toString(QStringLiteral("_HH-mm-ss")));
}

QString FreeStampedCopyPath(const QString &dataDir, const QString &kind, const QDateTime &moment)
{
    const QString base = QDir(dataDir).filePath(StampedCopyName(kind, moment));
    QString path = base;
    // A name counts as taken when the file, its journal or its ".part" work file exists: with
    // "base_auto_<date>_10-00-00" present, the next is that name plus "_2", then "_3".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(JournalOf(path))
                    || QFileInfo::exists(path + QStringLiteral(".part"));
         ++n)
        path = base + QStringLiteral("_%1").arg(n);
    return path;
}

QList<BackupCopy> ListBackupCopies(const QString &dataDir)
{
    QList<BackupCopy> out;
    const QDir dir(dataDir);
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("base_*")}, QDir::Files)) {
        const QString name = f.fileName();
        // Skips copies kept from a repair, work files, SQLite companion files, and any file
        // without a database header; base.abs itself does not match the base_* pattern.
        if (name.startsWith(QLatin1String("base_damaged_")) || name.endsWith(QLatin1String(".part"))
            || name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"))
            || name.endsWith(QLatin1String("-journal")) || !sqlitefile::hasDatabaseHeader(f.filePath()))
            continue;
        out.append({f.filePath(), name, f.lastModified(), f.size()});
    }
    std::sort(out.begin(), out.end(), [](const BackupCopy &a, const BackupCopy &b) {
        // Newest modification first; copies with the same time are ordered by name, descending.
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    return out;
}

QString BackupDatabase(Workspace &ws, const Clock &clock, Interaction &ui)
{
    // A workspace that already reports damage is refused before any file is written, with the
    // damage text in the message.
    if (!ws.databaseDamage().isEmpty())
        throw AppError(QStringLiteral("Резервная копия не создана, прежние копии не тронуты. ")
                       + DamagedDatabaseText(ws.databasePath()));
    HeldDatabase held(ws);
    const QDate today = clock.today();
    const QString target = QDir(ws.dataDir()).filePath(BackupFileName(today));
    checkedCopy(ws.db(), target, ui);
    ui.showMessage(
        QStringLiteral("Создана копия от %1: %2").arg(stamp::shortDate(today), QDir::toNativeSeparators(target)));
    return target;
}

bool BackupBeforeUpdate(Database &db, const QString &dataDir, const Clock &clock, Interaction &ui)
{
    try {
        // The copy is taken through the given connection without a HeldDatabase. An AppError
        // becomes a shown error and false; other exceptions still propagate.
        checkedCopy(db, FreeStampedCopyPath(dataDir, QStringLiteral("auto"), clock.now()), ui);
        return true;
    } catch (const AppError &e) {
        ui.showError(QStringLiteral("Обновление не запущено: не удалось сделать резервную копию базы данных. ")
                     + e.message());
        return false;
    }
}

QString RestoreDatabase(Workspace &ws, const QString &source, const Clock &clock, Interaction &ui)
{
    const QString full = QFileInfo(source).absoluteFilePath();
    const QString live = ws.databasePath();
    // The existence test uses `source` as given, and the same-file test compares canonical paths,
    // so a link or a relative path to base.abs is refused too.
    if (!QFileInfo(source).isFile())
        throw AppError(QStringLiteral("Файл %1 не найден").arg(full));
    if (QFileInfo(full).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        throw AppError(QStringLiteral("Файл %1 - это текущая база данных").arg(full));
    // What is checked is our own copy in the data directory, and that very
    // file then takes the place of base.abs.
    const QString part = live + QStringLiteral(".restore");
    removeWithCompanions(part);
    try {
        copyBytes(full, part, ui);
        // A copy taken beside a running program holds its latest changes in
        // its journal: they come with it and are checked with it.
        if (QFileInfo(JournalOf(full)).size() > 0) {
            SilentInteraction quiet;
            copyBytes(JournalOf(full), JournalOf(part), quiet);
        }
        validateCopy(part, full);
    } catch (...) {
        removeWithCompanions(part);
        ui.setProgress(100, 0);
        throw;
    }
    QString kept;
    try {
        HeldDatabase held(ws);
        held.release();
        // When base.abs is absent there is nothing to keep, and kept stays empty, which is also
        // what the function then returns.
        if (QFileInfo::exists(live)) {
            kept = FreeStampedCopyPath(ws.dataDir(), QStringLiteral("replaced"), clock.now());
            keepReplaced(held, kept);
        }
        try {
            sqlitefile::replaceFile(part, live);
        } catch (...) {
            if (!kept.isEmpty() && QFileInfo::exists(JournalOf(kept)))
                sqlitefile::replaceFile(JournalOf(kept), JournalOf(live));
            if (!kept.isEmpty())
                QFile::remove(kept);  // the second name of the untouched base.abs
            kept.clear();
            throw;
        }
        held.reopen();
    } catch (...) {
        removeWithCompanions(part);
        ui.setProgress(100, 0);
        try {
            // Reopens only when no damage is recorded and the connection is closed; a reopen
            // failure is swallowed so the original exception is the one rethrown.
            if (ws.databaseDamage().isEmpty() && !ws.db().isOpen())
                ws.reopenDatabase();
        } catch (const AppError &) {
            // the failure that brought us here is the one to tell
        }
        throw;
    }
    ui.setProgress(100, 0);
    // The final status names the kept file only when one was made.
    if (!kept.isEmpty())
        ui.setFinalStatus(QStringLiteral("Заменённая база данных сохранена в файле ") + QFileInfo(kept).fileName());
    ui.showMessage(QStringLiteral("Восстановлена копия из ") + full);
    return kept;
}

bool RestoreChosenCopy(Workspace &ws, const Clock &clock, Interaction &ui)
{
    const QString chosen = ui.chooseOpenFile(QStringLiteral("Восстановление из копии"),
                                             QStringLiteral("Копии базы данных (base_*);;Все файлы (*)"));
    // An empty choice means the dialog was cancelled.
    if (chosen.isEmpty())
        return false;
    RestoreDatabase(ws, chosen, clock, ui);
    return true;
}

}  // namespace maintenance
