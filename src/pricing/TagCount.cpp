/*
 * Writes a line's price-tag count into bills.cennik_counts, raising a negative count to 0 (-3
 * stores 0). It returns the value actually written so the caller can show it.
 */
#include "TagCount.h"

#include "db/Database.h"

#include <algorithm>

namespace pricing {

int SetTagCount(Database &db, const QString &doc, int line, int count)
{
    const int stored = std::max(0, count);
    db.exec(QStringLiteral("UPDATE bills SET cennik_counts=:cennik_counts WHERE nline = :nline and doc=:doc"),
            {{QStringLiteral("cennik_counts"), stored}, {QStringLiteral("nline"), line}, {QStringLiteral("doc"), doc}});
    return stored;
}

}  // namespace pricing
