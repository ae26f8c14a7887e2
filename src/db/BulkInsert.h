#pragma once

#include <QString>

class Database;
struct sqlite3_stmt;

// One prepared INSERT run many times straight on the engine, for imports of
// tens of thousands of rows where per-row overhead matters. Use it inside a
// Database::Transaction. Parameters are numbered from 1.
class BulkInsert {
public:
    BulkInsert(Database &db, const QString &sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    void bind(int index, const QString &text);
    // UTF-8 text that stays alive until exec() (no copy is made).
    void bindUtf8(int index, const char *text, int length);
    void bind(int index, double value);
    void bind(int index, int value);
    void bindInt64(int index, qint64 value);
    void bindNull(int index);
    // Inserts the bound row and clears the bindings; throws AppError.
    void exec();

private:
    sqlite3_stmt *m_stmt = nullptr;
    struct sqlite3 *m_db = nullptr;
};
