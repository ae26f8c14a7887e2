#pragma once

#include "PriceTypes.h"

#include <QString>

namespace pricing {

// Why a line cannot be priced under price type `priceType` (0 to 9): the
// price its margin is taken of, or the price the margin is added to, is
// missing (empty in the invoice, or not above zero). Priced anyway, a vital
// line without the manufacturer's price would get 0 % and an ordinary line
// without its supplier's price a retail price of 0,00. Empty when the line
// can be priced, or when the type is none of the ten.
QString UnpriceableReason(const LinePrices &prices, bool vital, int priceType);

}  // namespace pricing
