#include "UnpriceableLine.h"

namespace pricing {

QString UnpriceableReason(const LinePrices &prices, bool vital, int priceType)
{
    // An unknown price type yields no reason, so the caller treats the line as priceable.
    const PriceType *type = PriceTypeOf(priceType);
    if (!type)
        return {};
    const PriceColumn base = type->base(vital);
    // The !(x > 0) form counts zero and negatives as missing. The base price is checked first, so
    // a line lacking both prices reports only the base.
    if (!(prices.of(base) > 0))
        return QStringLiteral("нет цены «%1», от которой считается наценка").arg(ColumnAlias(base));
    if (!(prices.of(type->added) > 0))
        return QStringLiteral("нет цены «%1», к которой прибавляется наценка").arg(ColumnAlias(type->added));
    return {};
}

}  // namespace pricing
