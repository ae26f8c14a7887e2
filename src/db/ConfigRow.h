#pragma once

#include "db/ConfigColumns.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>

class Database;

// The single row of table `config`: the client's identity and the
// distributor's settings for it. Values are read fresh on each call.
class ConfigRow {
public:
    explicit ConfigRow(Database &db) : m_db(db) {}

    bool exists() const;
    // Invalid QVariant when there is no row or no such column.
    QVariant value(const ConfigColumn &column) const;
    // The column's fallback when null, missing or (numbers) not a number.
    int intValue(const ConfigColumn &column) const;
    double number(const ConfigColumn &column) const;
    QString text(const ConfigColumn &column) const;
    bool isNull(const ConfigColumn &column) const;

    // Columns named at run time (a converted old database, tests).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    bool isNull(const QString &column) const;

    struct Value {
        const ConfigColumn &column;
        QVariant value;
    };
    // Sets columns of the row, appending the row when the table is empty.
    void set(std::initializer_list<Value> values);
    void set(const QVariantMap &values);

    // Older databases lack Pharmacy_margin: the column is added, and an
    // existing row gets -1 (none sent).
    void addPharmacyMargin();

    // Fills the values a fresh installation lacks (each only when null):
    // autojv, autoimp with autoput, autoexp with autoprice, jvtype.
    void fillMissing(const QString &programDir);

private:
    Database &m_db;
};
