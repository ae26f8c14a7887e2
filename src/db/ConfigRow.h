#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// The single row of table `config`: the client's identity and the
// distributor's settings for it. Values are read fresh on each call.
class ConfigRow {
public:
    explicit ConfigRow(Database &db) : m_db(db) {}

    bool exists() const;
    // Invalid QVariant when there is no row or no such column.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    bool isNull(const QString &column) const;

    // Sets columns of the row, appending the row when the table is empty.
    void set(const QVariantMap &values);

    // Fills the values a fresh installation lacks (each only when null):
    // autojv, autoimp with autoput, autoexp with autoprice, jvtype.
    void fillMissing(const QString &programDir);

private:
    Database &m_db;
};
