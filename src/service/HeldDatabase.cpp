/*
 * Holds the database for one maintenance step. m_others is built before the constructor body runs,
 * so the checkpoint happens only after the other users are stopped. The checkpoint moves the
 * write-ahead journal into the file and truncates it. When the workspace recorded damage, nothing
 * here touches the connection, and leftoverJournal reports any journal left beside the file.
 */
#include "HeldDatabase.h"

#include "core/AppError.h"
#include "db/Database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

AppError inUse()
{
    return AppError(QStringLiteral("База данных используется другим подключением (фоновой проверкой заказов или "
                                   "другой копией программы), операция не выполнена, база данных не изменена. "
                                   "Повторите позже."));
}

}  // namespace

QString JournalOf(const QString &path)
{
    return path + QStringLiteral("-wal");
}

HeldDatabase::HeldDatabase(Workspace &ws)
    : m_ws(ws), m_others(ws), m_path(ws.databasePath()), m_wasOpen(ws.databaseDamage().isEmpty())
{
    if (!m_wasOpen)
        return;
    int logFrames = 0, moved = 0;
    // TRUNCATE needs every other reader and writer to be idle, so busy or locked means another
    // connection holds the file.
    const int rc =
        sqlite3_wal_checkpoint_v2(m_ws.db().engine(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw inUse();
    if (rc != SQLITE_OK)
        throw AppError(QStringLiteral("Не удалось перенести журнал в базу данных: ")
                       + QString::fromUtf8(sqlite3_errmsg(m_ws.db().engine())));
    // The journal must be empty after TRUNCATE; anything still in it was written by another
    // connection, so the step refuses.
    if (QFileInfo(JournalOf(m_path)).size() > 0)
        throw inUse();
}

void HeldDatabase::release()
{
    if (!m_wasOpen)
        return;
    m_ws.db().close();
    // The last connection to close removes the journal; one still there
    // belongs to a connection that is still open.
    if (QFileInfo::exists(JournalOf(m_path))) {
        // Reopened before refusing, so the program keeps a working connection after the error.
        m_ws.reopenDatabase();
        throw inUse();
    }
}

void HeldDatabase::reopen()
{
    m_ws.reopenDatabase();
}

QString HeldDatabase::leftoverJournal() const
{
    const QString journal = JournalOf(m_path);
    return !m_wasOpen && QFileInfo(journal).size() > 0 ? journal : QString();
}
