#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Clock;
class Database;
class Interaction;
class Workspace;

// Maintenance of base.abs: backup, restore, repair and compaction. Every
// step that writes a file checks what it wrote, and base.abs itself is only
// ever replaced by a finished, checked file in one rename, so a failure or a
// cancel leaves the current database as it was. Each step first stops the
// other users of the file and moves the journal into it (HeldDatabase).
// Restore and repair work on a base.abs that no longer opens. The messages
// say what really happened.
namespace maintenance {

// "base_" + the date in the short date form, without extension.
QString BackupFileName(const QDate &date);
// Copies named apart from the day's copy, so that they never replace it:
// `kind` ("auto", "replaced", "damaged") and the date and time, e.g.
// "base_auto_15.12.2026_10-00-00".
QString StampedCopyName(const QString &kind, const QDateTime &moment);
// The path of a new stamped copy in `dataDir`: StampedCopyName, or with
// "_2", "_3" ... behind it when a copy of that second is already there, so
// that two copies made within one second never replace each other.
QString FreeStampedCopyPath(const QString &dataDir, const QString &kind, const QDateTime &moment);

// The copies in the data directory a restore can take, newest first.
struct BackupCopy {
    QString path;
    QString name;
    QDateTime modified;
    qint64 size = 0;
};
QList<BackupCopy> ListBackupCopies(const QString &dataDir);

// Copies the open database to BackupFileName(today) in the data directory,
// replacing a copy of the same day; shows "Создана копия от " + the date,
// ": " and the copy's path.
// Returns the copy's path. Throws AppError; an earlier copy stays then.
QString BackupDatabase(Workspace &ws, const Clock &clock, Interaction &ui);

// The checked copy taken before a program update, named apart from the
// day's copy: "base_auto_" + date and time. The engine copies a consistent
// state while other connections go on. False, with the reason told, when no
// sound copy could be made: then the update must not start.
bool BackupBeforeUpdate(Database &db, const QString &dataDir, const Clock &clock, Interaction &ui);

// Replaces base.abs by `source` once the file proves to be a sound database
// of this program (an SQLite file passing the integrity check and holding
// its tables); base.abs need not open. The replaced file is kept as
// "base_replaced_" + date and time (returned; empty when there was none).
// Shows "Восстановлена копия из " + the full path. Throws AppError and
// leaves base.abs untouched when the file is refused.
QString RestoreDatabase(Workspace &ws, const QString &source, const Clock &clock, Interaction &ui);
// Asks for the copy with a file choice of `ui`; false when the user cancelled.
bool RestoreChosenCopy(Workspace &ws, const Clock &clock, Interaction &ui);

struct RepairReport {
    bool damaged = false;
    QString problems;     // what the check found
    qint64 rowsKept = 0;  // rows carried into the rebuilt file
    QStringList tablesWithLoss;
    QString damagedCopy;  // where the damaged file was kept
};

// Checks the database; when it is damaged (or does not open at all),
// rebuilds it from what can still be read into a new file that replaces
// base.abs, and keeps the damaged file beside it as "base_damaged_" + date
// and time.
RepairReport RepairDatabase(Workspace &ws, const Clock &clock, Interaction &ui);

// Rebuilds the file without its free pages (VACUUM); returns the sizes in
// bytes before and after.
std::pair<qint64, qint64> CompactDatabase(Workspace &ws, Interaction &ui);

}  // namespace maintenance
