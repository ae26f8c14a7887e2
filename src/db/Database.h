#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// One connection to base.abs. Statements take their values as bound
// parameters; a failing statement throws AppError with the engine's text.
class Database {
public:
    // Opens (creating when missing) the database file. A file that exists but
    // is not a database is refused and left untouched.
    Database(const QString &path, const QString &connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    QSqlDatabase handle() const;
    // The engine's own handle of this connection (backup, progress handler).
    struct sqlite3 *engine() const;

    // Maintenance replaces the file under the connection: close it first and
    // open it again afterwards. Nothing may use the database in between.
    void close();
    void reopen();
    bool isOpen() const;

    QSqlQuery exec(const QString &sql, const QVariantMap &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

    // True while a transaction is open on this connection, however it was begun.
    bool inTransaction() const;

    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);

    // Commits on commit(), rolls back when destroyed before that.
    class Transaction {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Database &m_db;
        bool m_done = false;
    };

private:
    void open();

    QString m_path;
    QString m_name;
};
