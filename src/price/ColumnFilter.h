#pragma once

#include "PriceQuery.h"

#include <QString>
#include <optional>

namespace price {

// How a price column is filtered and sorted.
enum class ColumnKind {
    Text,    // a part of the text, in any case
    Number,  // a comparison or a range of numbers
    Date,    // sorted as dates; filtered by a part of the text
    Tick,    // a flag: any, set or not set
};
ColumnKind columnKind(Field field);

// A number as a price list or a user writes it: "12,50", "12.50", "1 000";
// nothing when it is not one.
std::optional<double> parseNumber(QStringView text);

// One column's condition of the filter row. An inactive condition lets every
// row through: an empty text, and also one that means nothing (so that a
// half-typed "<" or a stray letter in a number column hides nothing).
struct ColumnCondition {
    ColumnKind kind = ColumnKind::Text;
    bool active = false;
    QString folded;  // Text, Date: the case-folded part looked for
    // Number: low <= x <= high, either end open; a strict end excludes itself.
    std::optional<double> low, high;
    bool lowStrict = false, highStrict = false;
    bool tick = false;  // Tick: the flag wanted

    bool acceptsNumber(double x) const;
    // Tick: whether a flag cell ("1", "True") is set.
    static bool flagSet(QStringView cell);
};

// The condition a filter editor's text makes for a column of `kind`:
// text and date columns by a part of the text; number columns by "100"
// (equal), "<100", "<=100", ">50", ">=50", "=100", "10-20" (both included),
// "10-" and "-20" (open ranges), with a decimal comma or point. A text that is
// none of these is no condition.
ColumnCondition parseColumnCondition(ColumnKind kind, QStringView text);
// The tick column's condition: nothing for "any".
ColumnCondition tickCondition(std::optional<bool> wanted);

}  // namespace price
