#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

// A database file opened straight on the engine, apart from the program's
// connection: copies, checks and rebuilds work on files the connection does
// not hold.
class SqliteFile {
public:
    enum Mode { ReadWrite, Create };
    // Throws AppError when the file cannot be opened.
    SqliteFile(const QString &path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *get() const { return m_db; }
    const QString &path() const { return m_path; }
    // Runs statements without results; throws AppError with the engine's text.
    void exec(const QString &sql);
    // Closes now (the file stands alone: no journal left beside it).
    void close();

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

namespace sqlitefile {

// True when the file starts with the header of an SQLite database.
bool hasDatabaseHeader(const QString &path);
// "ok", or the problems the engine's integrity check lists (at most `limit`).
// Throws AppError when the check cannot even run.
QString integrityCheck(sqlite3 *db, int limit = 20);
// The names of the tables the file holds.
QStringList tableNames(sqlite3 *db);
// Copies every page of `from` into `to` with the engine's online backup,
// reporting the copied share 0..100. Throws AppError.
void backup(sqlite3 *from, sqlite3 *to, const std::function<void(int)> &progress);
// Replaces `target` by `source` in one step (rename within a directory).
void replaceFile(const QString &source, const QString &target);
// The engine's message of the last failure on `db`.
QString lastError(sqlite3 *db);

}  // namespace sqlitefile
