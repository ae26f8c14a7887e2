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
#include <unistd.h>

namespace maintenance {
namespace {

// The tables every copy of our database holds since its first start.
const char *const kOwnTables[] = {"config", "ordernow", "orderlist", "orders", "BillList",
                                  "Bills",  "margin",   "contractors", "storage"};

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
    if (done != size)
        throw AppError(QStringLiteral("Файл %1 скопирован не полностью").arg(from));
}

// Refuses a file that is not a sound database of this program.
void validateCopy(const QString &path, const QString &shownName)
{
    const QString refused = QStringLiteral("Файл %1 не является копией базы данных программы: %2").arg(shownName);
    if (!sqlitefile::hasDatabaseHeader(path))
        throw AppError(refused.arg(QStringLiteral("это не файл базы данных")));
    SqliteFile file(path, SqliteFile::ReadWrite);
    const QString check = sqlitefile::integrityCheck(file.get());
    if (check != QLatin1String("ok"))
        throw AppError(refused.arg(QStringLiteral("файл повреждён (") + check.section(QLatin1Char('\n'), 0, 2)
                                   + QLatin1Char(')')));
    QStringList present;
    for (const QString &t : sqlitefile::tableNames(file.get()))
        present << t.toLower();
    QStringList missing;
    for (const char *t : kOwnTables)
        if (!present.contains(QString::fromLatin1(t).toLower()))
            missing << QString::fromLatin1(t);
    if (!missing.isEmpty())
        throw AppError(refused.arg(QStringLiteral("в нём нет таблиц ") + missing.join(QStringLiteral(", "))));
}

}  // namespace

QString BackupFileName(const QDate &date)
{
    return QStringLiteral("base_") + stamp::shortDate(date);
}

QString BackupDatabase(Workspace &ws, const Clock &clock, Interaction &ui)
{
    const QDate today = clock.today();
    const QString target = QDir(ws.dataDir()).filePath(BackupFileName(today));
    const QString part = target + QStringLiteral(".part");
    removeWithCompanions(part);
    try {
        {
            SqliteFile copy(part, SqliteFile::Create);
            // The engine copies a consistent state while the connection stays open.
            sqlitefile::backup(ws.db().engine(), copy.get(), [&](int share) { ui.setProgress(100, share); });
            const QString check = sqlitefile::integrityCheck(copy.get());
            if (check != QLatin1String("ok"))
                throw AppError(QStringLiteral("Копия не прошла проверку: ") + check);
            copy.close();
        }
        sqlitefile::replaceFile(part, target);
    } catch (...) {
        removeWithCompanions(part);
        ui.setProgress(100, 0);
        throw;
    }
    ui.setProgress(100, 0);
    ui.showMessage(QStringLiteral("Создана копиия от ") + stamp::shortDate(today));
    return target;
}

void RestoreDatabase(Workspace &ws, const QString &source, Interaction &ui)
{
    const QString full = QFileInfo(source).absoluteFilePath();
    const QString live = ws.db().path();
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
        validateCopy(part, full);
    } catch (...) {
        removeWithCompanions(part);
        ui.setProgress(100, 0);
        throw;
    }
    ws.db().close();
    // A journal still beside base.abs belongs to the current file; putting
    // another file under it would mix the two.
    if (QFile::exists(live + QStringLiteral("-wal"))) {
        removeWithCompanions(part);
        ws.reopenDatabase();
        ui.setProgress(100, 0);
        throw AppError(QStringLiteral("База данных занята, восстановление не выполнено. Повторите позже."));
    }
    try {
        QFile::remove(live + QStringLiteral("-shm"));
        sqlitefile::replaceFile(part, live);
    } catch (...) {
        removeWithCompanions(part);
        ws.reopenDatabase();
        ui.setProgress(100, 0);
        throw;
    }
    ws.reopenDatabase();
    ui.setProgress(100, 0);
    ui.showMessage(QStringLiteral("Восстановлена копиия из ") + full);
}

bool RestoreChosenCopy(Workspace &ws, Interaction &ui)
{
    const QString chosen = ui.chooseOpenFile(QStringLiteral("Восстановление из копии"),
                                             QStringLiteral("Копии базы данных (base_*);;Все файлы (*)"));
    if (chosen.isEmpty())
        return false;
    RestoreDatabase(ws, chosen, ui);
    return true;
}

}  // namespace maintenance
