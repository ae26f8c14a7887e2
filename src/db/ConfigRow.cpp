#include "ConfigRow.h"

#include "db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

bool ConfigRow::exists() const
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt() > 0;
}

QVariant ConfigRow::value(const QString &column) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM config LIMIT 1"));
    if (!q.next())
        return {};
    const int i = q.record().indexOf(column);
    return i < 0 ? QVariant() : q.value(i);
}

QString ConfigRow::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

bool ConfigRow::isNull(const QString &column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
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
        assignments << QStringLiteral("%1=:%2").arg(it.key(), p);
        columns << it.key();
        placeholders << QLatin1Char(':') + p;
        params.insert(p, it.value());
    }
    if (exists())
        m_db.exec(QStringLiteral("UPDATE config SET %1 WHERE rowid=(SELECT min(rowid) FROM config)")
                      .arg(assignments.join(QStringLiteral(", "))),
                  params);
    else
        m_db.exec(QStringLiteral("INSERT INTO config (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                  params);
}

void ConfigRow::fillMissing(const QString &programDir)
{
    if (isNull(QStringLiteral("autojv")))
        set({{QStringLiteral("autojv"), 1}});
    if (isNull(QStringLiteral("autoimp")))
        set({{QStringLiteral("autoimp"), 0}, {QStringLiteral("autoput"), programDir}});
    if (isNull(QStringLiteral("autoexp")))
        set({{QStringLiteral("autoexp"), 0}, {QStringLiteral("autoprice"), programDir}});
    if (isNull(QStringLiteral("jvtype")))
        set({{QStringLiteral("jvtype"), 3}});
}
