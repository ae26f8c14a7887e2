/*
 * Filters the loaded price rows by the filter row's conditions, one per field. narrow intersects
 * the ascending row lists that text and date conditions keep in a per-field cache, then tests
 * number and tick conditions row by row, with number cells parsed once into m_numbers. After a new
 * load, rowsReplaced must run before narrow, or both caches answer for the old rows.
 */
#include "ColumnFilterSet.h"

#include "CaseFold.h"
#include "PriceRows.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace price {

bool ColumnFilterSet::set(Field field, const ColumnCondition &c)
{
    ColumnCondition &held = m_conditions[size_t(field)];
    // Compares every field except kind, so retyping the same text returns false and the caller can
    // skip filtering again.
    if (held.active == c.active && held.folded == c.folded && held.low == c.low && held.high == c.high
        && held.lowStrict == c.lowStrict && held.highStrict == c.highStrict && held.tick == c.tick)
        return false;
    held = c;
    return true;
}

bool ColumnFilterSet::active() const
{
    return std::any_of(m_conditions.begin(), m_conditions.end(), [](const ColumnCondition &c) { return c.active; });
}

void ColumnFilterSet::rowsReplaced()
{
    for (TextMatches &t : m_text)
        t.valid = false;
    for (std::vector<double> &n : m_numbers)
        n.clear();
}

const std::vector<int> &ColumnFilterSet::textMatches(const PriceRows &rows, Field field)
{
    TextMatches &cache = m_text[size_t(field)];
    const QString &folded = m_conditions[size_t(field)].folded;
    if (cache.valid && cache.folded == folded)
        return cache.rows;
    auto contains = [&](qsizetype r) {
        // The names carry a folded copy; other columns are folded as they are read.
        return field == Name ? rows.foldedName(r).contains(folded)
                             : foldedContains(rows.text(r, field), folded, m_buffer);
    };
    std::vector<int> found;
    // Any text containing the cached one can only match rows the cached one matched: with "asp"
    // cached, "aspir" tests just those rows, and they stay in ascending order.
    if (cache.valid && !cache.folded.isEmpty() && folded.contains(cache.folded)) {
        // A longer text keeps a subset of the rows the shorter one kept.
        for (int r : cache.rows)
            if (contains(r))
                found.push_back(r);
    } else {
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (contains(r))
                found.push_back(int(r));
    }
    cache.folded = folded;
    cache.rows = std::move(found);
    cache.valid = true;
    return cache.rows;
}

const std::vector<double> &ColumnFilterSet::numbers(const PriceRows &rows, Field field)
{
    std::vector<double> &values = m_numbers[size_t(field)];
    // An empty vector means not parsed yet; rowsReplaced empties it again.
    if (values.empty() && rows.size() > 0) {
        values.reserve(size_t(rows.size()));
        for (qsizetype r = 0; r < rows.size(); ++r)
            values.push_back(parseNumber(rows.text(r, field)).value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    return values;
}

bool ColumnFilterSet::meetsOthers(const PriceRows &rows, int row) const
{
    for (int f = 0; f < FieldCount; ++f) {
        const ColumnCondition &c = m_conditions[size_t(f)];
        if (!c.active)
            continue;
        // m_numbers is indexed without a check, because narrow fills it for every active number
        // column before any call here.
        if (c.kind == ColumnKind::Number && !c.acceptsNumber(m_numbers[size_t(f)][size_t(row)]))
            return false;
        if (c.kind == ColumnKind::Tick && ColumnCondition::flagSet(rows.text(row, Field(f))) != c.tick)
            return false;
    }
    return true;
}

void ColumnFilterSet::narrow(const PriceRows &rows, std::vector<int> &list, bool all)
{
    bool others = false;
    for (int f = 0; f < FieldCount; ++f) {
        const ColumnCondition &c = m_conditions[size_t(f)];
        if (!c.active)
            continue;
        if (c.kind == ColumnKind::Text || c.kind == ColumnKind::Date) {
            const std::vector<int> &matches = textMatches(rows, Field(f));
            // The first text condition over every row takes a copy of its matches instead of
            // intersecting.
            if (all) {
                list = matches;
                all = false;
            } else {
                std::vector<int> both;
                std::set_intersection(list.begin(), list.end(), matches.begin(), matches.end(),
                                      std::back_inserter(both));
                list = std::move(both);
            }
        } else {
            if (c.kind == ColumnKind::Number)
                numbers(rows, Field(f));
            others = true;
        }
    }
    // Without number or tick conditions the intersection is the answer; with no active condition
    // at all, `list` comes back as given.
    if (!others)
        return;
    // No text condition ran, so every loaded row is tested.
    if (all) {
        list.clear();
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (meetsOthers(rows, int(r)))
                list.push_back(int(r));
        return;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [&](int r) { return !meetsOthers(rows, r); }), list.end());
}

}  // namespace price
