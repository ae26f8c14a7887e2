/*
 * Builds the price SELECT in two variants, with or without the suggested retail price, and derives
 * both the field order and the column widths from one table. kWidths lists every field in query
 * order. The variant without PharmacyPrice skips that entry, so fields and fractions stay aligned
 * index by index. columnWidths turns the fractions into pixels and charges the other columns'
 * extra need to the name column.
 */
#include "PriceQuery.h"

#include "db/ConfigRow.h"
#include "db/Database.h"

#include <algorithm>
#include <cmath>

namespace price {
namespace {

// `limit` is an SQL keyword and "Мин\заказ" holds a backslash: both quoted.
const char *const kHeadWithPharmacy =
    "SELECT code as Код, name as Наименование, producer as Производитель, ExpirationDate as Годен, price as "
    "Цена,price_in_pharmacy as Аптечная_цена, pack, balance as Остаток, \n";
// Same head without price_in_pharmacy; both heads end in a comma so that kTail continues the
// column list.
const char *const kHead = "SELECT code as Код, name as Наименование, producer as Производитель, ExpirationDate as "
                          "Годен, price as Цена, pack, balance as Остаток, \n";
const char *const kTail = "prepacking as Фасовка, prn, jv as ЖВ,\"limit\" as \"Мин\\заказ\", gr,dopinfo as "
                          "ДопИнфо,stock as Акция,EAN as ШтрихКод, Cold as Холод FROM price";

struct ColumnWidth {
    Field field;
    double withPharmacy;
    double without;
};

// Visible shares add up to 0.94 with the pharmacy price and 0.95 without; a 0 in the variant's
// column hides it.
const ColumnWidth kWidths[] = {
    {Code, 0, 0},
    {Name, 0.36, 0.43},
    {Producer, 0.25, 0.25},
    {ExpirationDate, 0.05, 0.07},
    {Price, 0.06, 0.06},
    {PharmacyPrice, 0.09, 0},
    {Pack, 0, 0},
    {Balance, 0.04, 0.04},
    {Prepacking, 0, 0},
    {Prn, 0, 0},
    {Jv, 0.03, 0.04},
    {Limit, 0.06, 0.06},
    {Gr, 0, 0},
    {DopInfo, 0, 0},
    {Stock, 0, 0},
    {EAN, 0, 0},
    {Cold, 0, 0},
};

}  // namespace

QString selectStatement(bool withPharmacyPrice, const QString &groupClause)
{
    QString sql = QString::fromUtf8(withPharmacyPrice ? kHeadWithPharmacy : kHead) + QString::fromUtf8(kTail);
    if (!groupClause.isEmpty())
        sql += QLatin1Char('\n') + groupClause;
    return sql;
}

QList<Field> columnFields(bool withPharmacyPrice)
{
    QList<Field> fields;
    for (const ColumnWidth &c : kWidths) {
        if (c.field != PharmacyPrice || withPharmacyPrice)
            fields << c.field;
    }
    return fields;
}

QList<double> columnFractions(bool withPharmacyPrice)
{
    QList<double> fractions;
    for (const ColumnWidth &c : kWidths) {
        if (c.field != PharmacyPrice || withPharmacyPrice)
            fractions << (withPharmacyPrice ? c.withPharmacy : c.without);
    }
    return fractions;
}

QList<int> columnWidths(int gridWidth, bool withPharmacyPrice, const QList<int> &needed)
{
    const QList<double> fractions = columnFractions(withPharmacyPrice);
    const int name = int(columnFields(withPharmacyPrice).indexOf(Name));
    QList<int> widths;
    int taken = 0;  // beyond the others' shares
    for (qsizetype c = 0; c < fractions.size(); ++c) {
        // Example: on a 1000-pixel grid Price at 0.06 gets a share of 60; if its texts need 75,
        // its width is 75 and 15 goes into taken.
        const int share = fractions[c] > 0 ? int(std::lround(gridWidth * fractions[c])) : 0;
        const int width = share > 0 ? std::max(share, int(needed.value(c))) : 0;
        if (c != name)
            taken += width - share;
        widths << width;
    }
    // Name absorbs the others' excess: a share of 360 with taken 15 gives 345, unless its own need
    // is larger, in which case the total can exceed gridWidth.
    widths[name] = std::max(widths[name] - taken, int(needed.value(name)));
    return widths;
}

bool showsPharmacyPrice(Database &db)
{
    ConfigRow config(db);
    config.addPharmacyMargin();
    // A missing row or a null value reads as 0, which shows the column.
    const double margin = config.number(conf::PharmacyMargin);
    // Exact comparison: only -1 hides the column.
    return margin != -1.0;
}

}  // namespace price
