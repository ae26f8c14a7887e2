#pragma once

#include <QDate>
#include <QString>

class Clock;
class Interaction;
class Workspace;

// Maintenance of base.abs: backup, restore, repair and compaction. Every
// step that writes a file checks what it wrote, and base.abs itself is only
// ever replaced by a finished, checked file in one rename, so a failure or a
// cancel leaves the current database as it was. The messages say what
// really happened.
namespace maintenance {

// "base_" + the date in the short date form, without extension.
QString BackupFileName(const QDate &date);

// Copies the open database to BackupFileName(today) in the data directory,
// replacing a copy of the same day; shows "Создана копиия от " + the date.
// Returns the copy's path. Throws AppError; an earlier copy stays then.
QString BackupDatabase(Workspace &ws, const Clock &clock, Interaction &ui);

// Replaces base.abs by `source` once the file proves to be a sound database
// of this program (an SQLite file passing the integrity check and holding
// its tables); shows "Восстановлена копиия из " + the full path. Throws
// AppError and leaves base.abs untouched when the file is refused.
void RestoreDatabase(Workspace &ws, const QString &source, Interaction &ui);
// The dialog's way: asks for the copy; false when the user cancelled.
bool RestoreChosenCopy(Workspace &ws, Interaction &ui);

struct RepairReport {
    bool damaged = false;
    QString problems;     // what the check found
    qint64 rowsKept = 0;  // rows carried into the rebuilt file
    QStringList tablesWithLoss;
    QString damagedCopy;  // where the damaged file was kept
};

// Checks the database; when it is damaged, rebuilds it from what can still
// be read into a new file that replaces base.abs, and keeps the damaged
// file beside it as "base_damaged_" + date and time.
RepairReport RepairDatabase(Workspace &ws, const Clock &clock, Interaction &ui);

// Rebuilds the file without its free pages (VACUUM); returns the sizes in
// bytes before and after.
std::pair<qint64, qint64> CompactDatabase(Workspace &ws, Interaction &ui);

}  // namespace maintenance
