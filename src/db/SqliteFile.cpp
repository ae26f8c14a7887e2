/*
 * Wraps a raw SQLite connection opened on a file path, with helpers that check, list, copy and
 * swap database files through the engine's C API. The constructor opens the file, or creates it in
 * Create mode, and sets a busy timeout. close, which the destructor also runs, switches the
 * journal back to DELETE mode before closing. Failures are turned into AppError carrying the
 * engine's message. backup copies pages in steps while reporting progress, and replaceFile then
 * renames a finished copy over its target.
 */
#include "SqliteFile.h"

#include "core/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

SqliteFile::SqliteFile(const QString &path, Mode mode) : m_path(path)
{
    // Without SQLITE_OPEN_CREATE, a missing file makes the open fail instead of creating an empty
    // database.
    const int flags = SQLITE_OPEN_READWRITE | (mode == Create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails. Its message is then more
        // precise than the generic text for the code, and the handle still has to be closed.
        const QString err = m_db ? sqlitefile::lastError(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(QFileInfo(path).fileName(), err));
    }
    // Statements wait up to 10 seconds for another connection's lock before failing with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
}

SqliteFile::~SqliteFile()
{
    close();
}

void SqliteFile::close()
{
    // close can run twice, once by hand and once from the destructor; the null check makes the
    // second call do nothing.
    if (!m_db)
        return;
    // A file left in WAL mode would need its journal beside it: make it
    // stand alone before it is moved or kept.
    sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // sqlite3_close_v2 defers the real close until outstanding statements or backups are finished,
    // instead of failing.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteFile::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : sqlitefile::lastError(m_db);
        // sqlite3_free accepts a null pointer, so freeing on both branches is fine.
        sqlite3_free(err);
        throw AppError(text);
    }
}

namespace sqlitefile {

bool hasDatabaseHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Compares the first 16 bytes, including the trailing zero, with the fixed SQLite header. A
    // shorter file yields fewer bytes and does not match.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString integrityCheck(sqlite3 *db, int limit)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QByteArray("PRAGMA integrity_check(") + QByteArray::number(limit) + ")";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        const QString err = lastError(db);
        sqlite3_finalize(st);
        throw AppError(QStringLiteral("Проверка базы данных невозможна: ") + err);
    }
    QStringList lines;
    int rc;
    // Each row is one line of the report; a sound file yields the single row "ok".
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        lines << lastError(db);  // a check that stops half-way found damage too
    return lines.join(QLatin1Char('\n'));
}

QStringList tableNames(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    QStringList out;
    // Views, indexes and triggers are left out by the type filter.
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr) != SQLITE_OK) {
        const QString err = lastError(db);
        sqlite3_finalize(st);
        throw AppError(err);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // A step that stops with an error throws, rather than returning a partial list.
    if (rc != SQLITE_DONE)
        throw AppError(lastError(db));
    return out;
}

void backup(sqlite3 *from, sqlite3 *to, const std::function<void(int)> &progress)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw AppError(QStringLiteral("Не удалось начать копирование: ") + lastError(to));
    int rc;
    try {
        do {
            // Copies 64 pages per step, so progress can be reported between steps and other
            // connections can reach the source.
            rc = sqlite3_backup_step(b, 64);
            const int total = sqlite3_backup_pagecount(b);
            const int left = sqlite3_backup_remaining(b);
            if (progress)
                progress(total > 0 ? int(qint64(total - left) * 100 / total) : 0);
            // Busy or locked is retried after a 50 ms pause. Any other code besides OK ends the
            // loop.
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    } catch (...) {
        // A stop from the progress report: the unfinished copy must not stay
        // tied to the source connection.
        sqlite3_backup_finish(b);
        throw;
    }
    // The final result comes from the last step code and is checked only after the backup object
    // is released.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw AppError(QStringLiteral("Копирование не завершено: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

void replaceFile(const QString &source, const QString &target)
{
    // On failure the message uses errno as left by the failed rename.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw AppError(QStringLiteral("Не удалось заменить файл %1: %2")
                           .arg(QFileInfo(target).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace sqlitefile
