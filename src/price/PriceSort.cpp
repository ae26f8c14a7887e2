/*
 * Computes a sorted permutation of the loaded rows for one field, with the key type chosen by the
 * field's column kind. Number, date and flag columns get a double key per row; text columns get a
 * view of the cell. byKey then orders the row indices by those keys.
 */
#include "PriceSort.h"

#include "ColumnFilter.h"
#include "PriceRows.h"
#include "core/ShelfLife.h"

#include <algorithm>
#include <numeric>

namespace price {

namespace {

// Sorts by a key per row, the rows without one after the others.
template <typename Key, typename Less>
std::vector<int> byKey(const std::vector<Key> &keys, const std::vector<char> &hasKey, Qt::SortOrder order, Less less)
{
    std::vector<int> result(keys.size());
    std::iota(result.begin(), result.end(), 0);
    // Keyless rows move to the end in list order and only the keyed front is sorted, so they stay
    // last in descending order too.
    const auto keyed = std::stable_partition(result.begin(), result.end(), [&](int r) { return hasKey[size_t(r)]; });
    std::stable_sort(result.begin(), keyed, [&](int a, int b) {
        // Descending swaps the arguments rather than negating, which keeps a strict weak order and
        // leaves equal keys in list order.
        return order == Qt::AscendingOrder ? less(keys[size_t(a)], keys[size_t(b)])
                                           : less(keys[size_t(b)], keys[size_t(a)]);
    });
    return result;
}

}  // namespace

std::vector<int> sortedRows(const PriceRows &rows, Field field, Qt::SortOrder order)
{
    const auto n = size_t(rows.size());
    std::vector<char> hasKey(n, 1);
    switch (columnKind(field)) {
    case ColumnKind::Number:
    case ColumnKind::Date:
    case ColumnKind::Tick: {
        std::vector<double> keys(n);
        const ColumnKind kind = columnKind(field);
        for (size_t r = 0; r < n; ++r) {
            const QStringView cell = rows.text(qsizetype(r), field);
            if (kind == ColumnKind::Tick) {
                // Flags always have a key: unset (0) sorts before set (1) when ascending.
                keys[r] = ColumnCondition::flagSet(cell) ? 1 : 0;
            } else if (kind == ColumnKind::Date) {
                const auto date = shelf::ParseExpiry(cell);
                hasKey[r] = date.has_value();
                keys[r] = date ? double(date->toJulianDay()) : 0;
            } else {
                const auto value = parseNumber(cell);
                hasKey[r] = value.has_value();
                keys[r] = value.value_or(0);
            }
        }
        return byKey(keys, hasKey, order, [](double a, double b) { return a < b; });
    }
    case ColumnKind::Text:
        break;
    }
    std::vector<QStringView> keys(n);
    for (size_t r = 0; r < n; ++r)
        keys[r] = field == Name ? rows.foldedName(qsizetype(r)) : rows.text(qsizetype(r), field);
    if (field == Name)
        return byKey(keys, hasKey, order, [](QStringView a, QStringView b) { return a.compare(b) < 0; });
    return byKey(keys, hasKey, order,
                 [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace price
