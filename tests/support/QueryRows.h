#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// The first column of every row a statement returns, as text.
inline QStringList QueryRows(Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
