/*
 * Totals and code lookup over the current order's lines, plus the minimum-order test of a single
 * line.
 */
#include "OrderLines.h"

namespace orders {

bool OrderLine::belowMinimum() const
{
    if (limit == QLatin1String("0") || !quantity)
        return false;
    bool ok = false;
    // A limit of " 5 " trims to 5, so quantity 3 is below it. A limit such as "5 шт" does not
    // parse, so the line counts as not below.
    const qint64 minimum = limit.trimmed().toLongLong(&ok);
    return ok && *quantity < minimum;
}

qint64 OrderLines::totalQuantity() const
{
    qint64 total = 0;
    for (const OrderLine &l : lines)
        total += l.quantity.value_or(0);
    return total;
}

double OrderLines::totalSum() const
{
    double total = 0;
    for (const OrderLine &l : lines)
        total += l.sum.value_or(0);
    return total;
}

int OrderLines::find(const QString &code) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].code == code)
            return int(i);
    }
    return -1;
}

}  // namespace orders
