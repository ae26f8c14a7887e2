/*
 * Turns one product's priced invoice lines into dated points for a chart. Each point carries the
 * invoice date, the supplier's price with VAT and the retail price, ordered by date, then invoice,
 * then line.
 */
#include "ProductPriceHistory.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace pricing {

std::vector<PricePoint> ProductPriceHistory(Database &db, const QString &code)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.data, s.doc, s.price, a.price\n"
                                         " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline\n"
                                         " WHERE s.code=:code ORDER BY s.data, s.doc, s.nline"),
                          {{QStringLiteral("code"), code}});
    std::vector<PricePoint> points;
    while (q.next()) {
        PricePoint p;
        // The date is read as yyyy-MM-dd text. A row whose text does not parse is skipped rather
        // than given an invalid date.
        p.date = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!p.date.isValid())
            continue;
        p.doc = q.value(1).toString();
        p.supplier = q.value(2).toDouble();
        // A null or zero retail price leaves retail empty, so an unpriced line plots no retail
        // point.
        if (!q.value(3).isNull() && q.value(3).toDouble() > 0)
            p.retail = q.value(3).toDouble();
        points.push_back(p);
    }
    return points;
}

}  // namespace pricing
