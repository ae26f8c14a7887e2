/*
 * Reads the price archive of one product: every invoice line in Bills with that code that has a
 * margin row, joined on invoice and line number. The columns are renamed to the aliases the grid
 * and the header list. ProductPriceArchiveLayout then picks the aliases the grid shows and gives
 * each its share of the width.
 */
#include "ProductPriceArchive.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace pricing {

ResultRows ProductPriceArchive(Database &db, const QString &code)
{
    // The inner join leaves out lines that were never priced. Rows are ordered by name only, so
    // lines with equal names come in whatever order the database returns.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT s.doc as Накладная, s.data as Дата, s.name as Наименование, s.code as Код,\n"
                               " s.ExpirationDate as Годен, s.manufacturer, PriceManufacturer as ПроизБезНДС,\n"
                               " PriceManufacturerNDS as ПроизСНДС, PriceProducer as ЦенаБезНДС, s.price as ЦенаСНДС,\n"
                               " s.serial, jnvl as ЖВ, a.margin as Наценка, a.percent as \"%\", a.price as Розница,\n"
                               " a.profit as Прибль, a.income as Приход\n"
                               " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline\n"
                               " WHERE s.code=:code ORDER BY s.name"),
                {{QStringLiteral("code"), code}});
    return ResultRows::read(q);
}

const QList<QPair<QString, double>> &ProductPriceArchiveLayout()
{
    // The static list is built on the first call and handed out by reference. Its shares add up to
    // 0.91, not 1.
    static const QList<QPair<QString, double>> layout{
        {QStringLiteral("Накладная"), 0.1},    {QStringLiteral("Дата"), 0.07},
        {QStringLiteral("Наименование"), 0.3}, {QStringLiteral("ПроизБезНДС"), 0.08},
        {QStringLiteral("ПроизСНДС"), 0.08},   {QStringLiteral("ЦенаБезНДС"), 0.08},
        {QStringLiteral("ЦенаСНДС"), 0.08},    {QStringLiteral("Наценка"), 0.07},
        {QStringLiteral("Розница"), 0.05}};
    return layout;
}

}  // namespace pricing
