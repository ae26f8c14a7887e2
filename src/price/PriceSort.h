#pragma once

#include "PriceQuery.h"

#include <Qt>
#include <vector>

namespace price {

class PriceRows;

// The loaded rows (their numbers) in the order of one field: figures as
// numbers, expiry dates as dates, the flag as a flag, other text ignoring
// case. Cells without a figure or a date go last either way; equal cells keep
// the order of the price list.
std::vector<int> sortedRows(const PriceRows &rows, Field field, Qt::SortOrder order);

}  // namespace price
