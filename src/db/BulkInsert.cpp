/*
 * Wraps one SQLite prepared statement built on the Qt connection's native handle. The constructor
 * prepares it, and the bind calls fill its parameters. exec steps it once and resets it for the
 * next row, and the destructor finalizes it.
 */
#include "BulkInsert.h"

#include "core/AppError.h"
#include "db/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

BulkInsert::BulkInsert(Database &db, const QString &sql)
{
    const QVariant handle = db.handle().driver()->handle();
    // Only a SQLite driver exposes a handle of this type; any other driver is refused before the
    // handle is cast.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("База данных открыта не через SQLite"));
    m_db = *static_cast<sqlite3 *const *>(handle.data());
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QLatin1Char('\n') + sql);
}

BulkInsert::~BulkInsert()
{
    sqlite3_finalize(m_stmt);
}

void BulkInsert::bind(int index, const QString &text)
{
    // The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes the engine copy the
    // text, so the QString may go away before exec().
    sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void BulkInsert::bindUtf8(int index, const char *text, int length)
{
    sqlite3_bind_text(m_stmt, index, text, length, SQLITE_STATIC);
}

void BulkInsert::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

void BulkInsert::bind(int index, int value)
{
    sqlite3_bind_int(m_stmt, index, value);
}

void BulkInsert::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void BulkInsert::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void BulkInsert::exec()
{
    const int rc = sqlite3_step(m_stmt);
    // The reset and clear run even when the step failed, so the statement stays ready for the next
    // row.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}
