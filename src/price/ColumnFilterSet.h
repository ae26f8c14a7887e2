#pragma once

#include "ColumnFilter.h"

#include <array>
#include <string>
#include <vector>

namespace price {

class PriceRows;

// The filter row's conditions, one per field, and what makes a keystroke in
// it cheap on 100 000 rows: a text column keeps the rows its last text
// matched, so a longer text only looks at those; number columns are parsed
// once per load.
class ColumnFilterSet {
public:
    // Returns whether the condition differs from the one held.
    bool set(Field field, const ColumnCondition &condition);
    const ColumnCondition &condition(Field field) const { return m_conditions[size_t(field)]; }
    bool active() const;
    // New rows: every answer kept for the old ones goes.
    void rowsReplaced();

    // Narrows `list` (loaded rows in ascending order; every row when `all`)
    // to the rows meeting every active condition.
    void narrow(const PriceRows &rows, std::vector<int> &list, bool all);

private:
    struct TextMatches {
        QString folded;
        std::vector<int> rows;
        bool valid = false;
    };
    const std::vector<int> &textMatches(const PriceRows &rows, Field field);
    const std::vector<double> &numbers(const PriceRows &rows, Field field);
    bool meetsOthers(const PriceRows &rows, int row) const;

    std::array<ColumnCondition, FieldCount> m_conditions;
    std::array<TextMatches, FieldCount> m_text;
    std::array<std::vector<double>, FieldCount> m_numbers;  // NaN: no figure in the cell
    std::u16string m_buffer;
};

}  // namespace price
