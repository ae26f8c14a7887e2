/*
 * Reads and writes the first row of the config table through the Database query helpers, running a
 * fresh query on every read rather than caching. When a value is missing or null, the typed
 * readers parse the column's fallback text instead. Writes build a single UPDATE or INSERT with
 * numbered parameters, chosen by whether a row exists. As a result, the first set on an empty
 * table creates the row.
 */
#include "ConfigRow.h"

#include "db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

bool ConfigRow::exists() const
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt() > 0;
}

QVariant ConfigRow::value(const QString &column) const
{
    // The whole row is selected and the column found by name, so a column absent from the table
    // gives an invalid QVariant instead of an SQL error.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM config LIMIT 1"));
    if (!q.next())
        return {};
    const int i = q.record().indexOf(column);
    return i < 0 ? QVariant() : q.value(i);
}

QVariant ConfigRow::value(const ConfigColumn &column) const
{
    return value(QString::fromLatin1(column.name));
}

int ConfigRow::intValue(const ConfigColumn &column) const
{
    const QVariant v = value(column);
    bool ok = false;
    const int i = v.toInt(&ok);
    // A null fallback reads as 0: an empty jvtype gives 0, while an empty rprice gives 3 from its
    // fallback "3".
    return v.isNull() || !ok ? QByteArray(column.fallback).toInt() : i;
}

double ConfigRow::number(const ConfigColumn &column) const
{
    const QVariant v = value(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? QByteArray(column.fallback).toDouble() : d;
}

QString ConfigRow::text(const ConfigColumn &column) const
{
    return text(QString::fromLatin1(column.name));
}

bool ConfigRow::isNull(const ConfigColumn &column) const
{
    return isNull(QString::fromLatin1(column.name));
}

QString ConfigRow::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

bool ConfigRow::isNull(const QString &column) const
{
    const QVariant v = value(column);
    // An invalid value (no row or no such column) counts as null, just as an SQL null does.
    return !v.isValid() || v.isNull();
}

void ConfigRow::set(std::initializer_list<Value> values)
{
    QVariantMap byName;
    // A column named twice keeps its last value, since the map replaces earlier keys.
    for (const Value &v : values)
        byName.insert(QString::fromLatin1(v.column.name), v.value);
    set(byName);
}

void ConfigRow::set(const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    QStringList assignments;
    QStringList columns;
    QStringList placeholders;
    QVariantMap params;
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        // Column names come from the program, never from outside input.
        const QString p = QStringLiteral("v%1").arg(n);
        // Values enter only through the numbered parameters v0, v1, ... in map order; only the
        // keys are spliced into the SQL, as column names.
        assignments << QStringLiteral("%1=:%2").arg(it.key(), p);
        columns << it.key();
        placeholders << QLatin1Char(':') + p;
        params.insert(p, it.value());
    }
    // With several rows, only the one with the lowest rowid is updated; a new row gets only the
    // given columns, and the rest are left to the table's defaults or NULL.
    if (exists())
        m_db.exec(QStringLiteral("UPDATE config SET %1 WHERE rowid=(SELECT min(rowid) FROM config)")
                      .arg(assignments.join(QStringLiteral(", "))),
                  params);
    else
        m_db.exec(QStringLiteral("INSERT INTO config (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                  params);
}

void ConfigRow::addPharmacyMargin()
{
    const QString column = QString::fromLatin1(conf::PharmacyMargin.name);
    // An existing column ends the call, so running it again on an upgraded database changes
    // nothing.
    if (m_db.hasColumn(QStringLiteral("config"), column))
        return;
    // Column and value together, inside the caller's transaction when there is one.
    std::optional<Database::Transaction> tx;
    // Only a transaction opened here is committed here, and if a statement throws, its destructor
    // rolls it back; otherwise the caller's transaction decides.
    if (!m_db.inTransaction())
        tx.emplace(m_db);
    m_db.exec(QStringLiteral("ALTER TABLE config ADD COLUMN %1 FLOAT").arg(column));
    // A table with no row stays empty; the -1 goes only into an existing row.
    if (exists())
        set({{conf::PharmacyMargin, -1}});
    if (tx)
        tx->commit();
}

void ConfigRow::fillMissing(const QString &programDir)
{
    // On an empty table every check sees null, so the first set inserts the row and the later ones
    // update it.
    if (isNull(conf::AutoJv))
        set({{conf::AutoJv, 1}});
    if (isNull(conf::AutoImport))
        set({{conf::AutoImport, 0}, {conf::AutoImportDir, programDir}});
    if (isNull(conf::AutoExport))
        set({{conf::AutoExport, 0}, {conf::AutoExportDir, programDir}});
    if (isNull(conf::JvType))
        set({{conf::JvType, 3}});
}
