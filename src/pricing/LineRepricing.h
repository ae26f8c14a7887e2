#pragma once

#include "PricingSettings.h"

#include <QString>

class Database;
class Interaction;

namespace pricing {

// Repricing one line of an invoice, chosen by its line number `nline`, by
// hand. Each writes the line's pricing row at once and returns true when it
// changed it; a line whose "ЖВ" is null
// is left alone. A cap the line needs that cannot be read throws AppError
// naming its field; a text that is not a number is a message, and the line
// keeps its values.

// A percent typed with the digit keys: `typed` is the line's "%" text with
// the new character appended. A vital line's cap wins when it is lower. The
// price is rounded, a vital line's truncated. A line the price type cannot
// price is refused; a percent above 100 % is asked about first.
bool TypePercent(Database &db, const PricingSettings &settings, const QString &doc, int nline, const QString &typed,
                 Interaction &ui);

// Delete or Backspace: empties the line's pricing row unless its "%" is empty already.
bool ClearLinePricing(Database &db, const QString &doc, int nline);

// "Ввод цены": the percent worked back from the retail price typed (then
// capped for a vital line); the stored price is the margin plus the added
// price, not rounded. A negative price or one that is not plain digits is
// refused, so is a line the price type cannot price; a price below the added
// price (below cost) is asked about first.
bool EnterRetailPrice(Database &db, const PricingSettings &settings, const QString &doc, int nline,
                      const QString &entered, Interaction &ui);

}  // namespace pricing
