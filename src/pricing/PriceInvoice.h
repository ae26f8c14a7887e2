#pragma once

#include "MarginRules.h"
#include "PricingLines.h"
#include "PricingSettings.h"

#include <QString>
#include <optional>

class Database;
class Interaction;

namespace pricing {

// The retail price of one line under the run's rules ("Расценить"): the own
// margin (flat or by band), for a vital line the cap and "keep the lower",
// the margin on the price type's base added to its added price, rounded (a
// vital line truncated unless its own margin was lower than the cap). A
// vital price above the line's legal ceiling is lowered to the ceiling, its
// margin and percent worked back from it.
struct LinePricing {
    float percent = 0;          // the margin percent as the 32-bit value it is worked in
    double margin = 0;          // per unit, unrounded
    double price = 0;           // retail, rounded
    bool outsideBands = false;  // margin control on and the base in 7000..10000
    bool atCeiling = false;     // a vital price lowered to its legal ceiling
    MarginValues stored(int quantity) const;
};
// Needed values that cannot be read go to `problems` (see MarginRules).
LinePricing PriceLine(const PricingLine &line, const MarginRules &rules, QStringList &problems);

struct PricingRun {
    int priced = 0;
    int untouched = 0;     // "ЖВ" null
    int outsideBands = 0;  // priced at 0 % for want of a band
    int unpriceable = 0;   // left unpriced: a price the type needs is missing
    int atCeiling = 0;     // vital prices lowered to the legal ceiling
};

// Prices every line of an invoice at once. Every value the run needs is
// checked first: a field that holds no number stops it before any line is
// changed, with an error naming the field. Then all pricing rows and the
// register `storage` are written in one transaction. Nothing (a message
// shown) when no rounding or price type is chosen. A line that lacks a price
// its type needs keeps its pricing row (UnpriceableReason). The status line
// tells what was done, how many lines fell in no band and how many were left
// unpriced, and how many vital prices were lowered to their ceiling.
std::optional<PricingRun> PriceInvoice(Database &db, const PricingSettings &settings, const QString &doc,
                                       Interaction &ui);

}  // namespace pricing
