#include "TagCount.h"

#include "db/Database.h"

#include <algorithm>

namespace pricing {

int SetTagCount(Database &db, const QString &doc, const QString &code, int count)
{
    const int stored = std::max(0, count);
    db.exec(QStringLiteral("UPDATE bills SET cennik_counts=:cennik_counts WHERE code = :code and doc=:doc"),
            {{QStringLiteral("cennik_counts"), stored}, {QStringLiteral("code"), code}, {QStringLiteral("doc"), doc}});
    return stored;
}

}  // namespace pricing
