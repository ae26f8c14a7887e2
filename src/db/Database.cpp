#include "Database.h"

#include "DatabaseDamage.h"
#include "core/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

void checkIsDatabaseFile(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return;
    // The engine takes an empty file for a new database (and deletes a
    // journal beside it); an empty base.abs has lost its data, and a new
    // database in its place would soon replace the day's backup copy too.
    if (f.size() == 0)
        throw DatabaseDamaged(QStringLiteral("Файл %1 пуст: данные базы данных утрачены. Файл оставлен без изменений.")
                                  .arg(QFileInfo(path).absoluteFilePath()));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл базы данных %1: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(16);
    if (head != QByteArray("SQLite format 3\0", 16))
        throw DatabaseDamaged(QStringLiteral("Файл %1 не является базой данных программы или повреждён. "
                                             "Файл оставлен без изменений.")
                                  .arg(QFileInfo(path).absoluteFilePath()));
}

// Another connection holds the write lock past this connection's busy time
// (the window's connection waits only briefly while an operation writes).
bool IsBusyCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The engine's failure as an error; damage to the file and a database busy
// with another operation are told apart.
[[noreturn]] void throwFailure(const QSqlError &error, const QString &sql)
{
    const int code = error.nativeErrorCode().toInt();
    if (IsBusyCode(code))
        throw AppError(QStringLiteral("База данных занята другой операцией. Повторите, когда она закончится."));
    const QString text = error.text() + QStringLiteral("\n") + sql;
    if (IsDamageCode(code))
        throw DatabaseDamaged(text);
    throw AppError(text);
}

}  // namespace

Database::Database(const QString &path, const QString &connectionName) : m_path(path), m_name(connectionName)
{
    open();
}

void Database::open()
{
    checkIsDatabaseFile(m_path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString err = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(QStringLiteral("Не удалось открыть базу данных %1: %2").arg(m_path, err));
        }
    }
    try {
        // Reading the schema fails on a damaged file before anything is written.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (...) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

void Database::close()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Database::reopen()
{
    if (!isOpen())
        open();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

sqlite3 *Database::engine() const
{
    const QVariant h = handle().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwFailure(q.lastError(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throwFailure(q.lastError(), sql);
    return q;
}

QVariant Database::scalar(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool Database::inTransaction() const
{
    sqlite3 *db = isOpen() ? engine() : nullptr;
    return db && sqlite3_get_autocommit(db) == 0;
}

bool Database::hasTable(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(:t)"),
                  {{QStringLiteral("t"), table}})
               .toInt()
           > 0;
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    // Column names match case-insensitively, as the program has always used them.
    return handle().record(table).contains(column);
}

Database::Transaction::Transaction(Database &db) : m_db(db)
{
    if (!m_db.handle().transaction())
        throw AppError(QStringLiteral("Не удалось начать транзакцию: ") + m_db.handle().lastError().text());
}

Database::Transaction::~Transaction()
{
    if (!m_done)
        m_db.handle().rollback();
}

void Database::Transaction::commit()
{
    if (!m_db.handle().commit()) {
        const QSqlError error = m_db.handle().lastError();
        if (IsBusyCode(error.nativeErrorCode().toInt()))
            throwFailure(error, QStringLiteral("COMMIT"));
        throw AppError(QStringLiteral("Не удалось завершить транзакцию: ") + error.text());
    }
    m_done = true;
}
