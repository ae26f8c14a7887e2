/*
 * Presents the loaded price rows to a Qt view through layered row mappings. Source rows are in
 * list order. m_order (source rows in sorted order) and m_rank (its inverse) add the sort. m_shown
 * lists the sorted positions that pass the name, column and shelf-life filters, unless m_all says
 * every position shows. applyFilter alone rebuilds m_shown and must follow applySort. Changes that
 * keep the columns go through relayout; a new row set resets the model.
 */
#include "PriceTableModel.h"

#include "KeyboardLayout.h"
#include "PriceSort.h"
#include "RowColors.h"
#include "core/ShelfLife.h"

#include <QFont>
#include <algorithm>
#include <utility>
#include <numeric>

namespace price {

PriceTableModel::PriceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void PriceTableModel::setRows(PriceRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_fields = columnFields(m_rows.withPharmacyPrice());
    // Both match caches hold row numbers of the previous rows and must be dropped before filtering
    // again.
    m_typed.valid = m_otherLayout.valid = false;  // answers of the old rows
    m_initials.resize(size_t(m_rows.size()));
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QStringView name = m_rows.foldedName(r);
        m_initials[size_t(r)] = name.isEmpty() ? u'\0' : name.front().unicode();
    }
    // Order matters: the short-expiry marks come before the filter because the long-only filter
    // reads them, and the sort comes before it because the filter works in sorted positions.
    m_columns.rowsReplaced();
    markShortExpiry();
    applySort();
    applyFilter();
    endResetModel();
}

template <typename Change> void PriceTableModel::relayout(Change change)
{
    // A layout change rather than a reset: the view keeps its columns (hidden
    // ones, widths the user set) and the cursor stays on its goods when shown.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by source row, since shown row numbers mean something else
    // after the change.
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> sources;
    sources.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        sources.push_back(sourceRow(i.row()));
    change();
    applyFilter();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = shownRowOf(sources[size_t(i)]);
        // A row the new state hides gets an invalid index rather than one pointing at another row.
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PriceTableModel::setNameFilter(const QString &text)
{
    if (text == m_filter)
        return;
    // Once a name is narrowed down, most keystrokes keep exactly the rows
    // shown: then the view has nothing to lay out or repaint.
    const QString before = std::exchange(m_filter, text);
    const bool allBefore = m_all;
    std::vector<int> shownBefore = m_shown;
    QString correctionBefore = m_correction;
    applyFilter();
    // Example: if one more typed letter keeps the same three rows, only filtered() is emitted.
    if (m_all == allBefore && m_shown == shownBefore) {
        Q_EMIT filtered();
        return;
    }
    // Otherwise the old state is restored so that relayout records persistent indexes against the
    // old mapping; its change only sets the text, and applyFilter runs again inside.
    m_filter = before;
    m_all = allBefore;
    m_shown = std::move(shownBefore);
    m_correction = std::move(correctionBefore);
    relayout([&] { m_filter = text; });
    Q_EMIT filtered();
}

void PriceTableModel::setColumnFilter(Field field, const ColumnCondition &condition)
{
    if (!m_columns.set(field, condition))
        return;
    relayout([] {});
    Q_EMIT filtered();
}

PriceTableModel::View PriceTableModel::view() const
{
    // A snapshot of every user setting, which adopt hands to freshly loaded rows.
    View v;
    v.nameFilter = m_filter;
    for (int f = 0; f < FieldCount; ++f)
        v.columns[size_t(f)] = m_columns.condition(Field(f));
    v.sortField = m_sortField;
    v.sortOrder = m_sortOrder;
    v.today = m_today;
    v.shortMonths = m_shortMonths;
    v.longOnly = m_longOnly;
    return v;
}

void PriceTableModel::setView(const View &v)
{
    // Each step does nothing when it is already so.
    setNameFilter(v.nameFilter);
    for (int f = 0; f < FieldCount; ++f)
        setColumnFilter(Field(f), v.columns[size_t(f)]);
    sortBy(v.sortField, v.sortOrder);
    setShortExpiry(v.today, v.shortMonths);
    setLongShelfLifeOnly(v.longOnly);
}

void PriceTableModel::adopt(PriceTableModel &prepared)
{
    // The prepared model takes this model's settings and does the filtering and sorting on its own
    // data. The computed state is then swapped in inside a reset. The setting fields themselves
    // are not swapped, since both models now agree on them.
    prepared.setView(view());
    beginResetModel();
    std::swap(m_rows, prepared.m_rows);
    std::swap(m_fields, prepared.m_fields);
    std::swap(m_correction, prepared.m_correction);
    std::swap(m_all, prepared.m_all);
    std::swap(m_shown, prepared.m_shown);
    std::swap(m_columns, prepared.m_columns);
    std::swap(m_order, prepared.m_order);
    std::swap(m_rank, prepared.m_rank);
    std::swap(m_typed, prepared.m_typed);
    std::swap(m_otherLayout, prepared.m_otherLayout);
    std::swap(m_short, prepared.m_short);
    std::swap(m_initials, prepared.m_initials);
    endResetModel();
}

void PriceTableModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the current fields maps to FieldCount, which applySort treats as list
    // order.
    sortBy(column >= 0 && column < m_fields.size() ? m_fields[column] : FieldCount, order);
}

void PriceTableModel::sortBy(Field field, Qt::SortOrder order)
{
    if (field == m_sortField && order == m_sortOrder)
        return;
    relayout([&] {
        m_sortField = field;
        m_sortOrder = order;
        applySort();
    });
}

void PriceTableModel::applySort()
{
    m_order.clear();
    m_rank.clear();
    // Unsorted leaves m_order and m_rank empty, which the row mappers read as identity.
    if (m_sortField == FieldCount || m_rows.size() == 0)
        return;
    m_order = sortedRows(m_rows, m_sortField, m_sortOrder);
    m_rank.resize(m_order.size());
    // Example: m_order {2, 0, 1} gives m_rank {1, 2, 0}, because row 2 sits at position 0.
    for (size_t p = 0; p < m_order.size(); ++p)
        m_rank[size_t(m_order[p])] = int(p);
}

void PriceTableModel::setShortExpiry(const QDate &today, int months)
{
    if (today == m_today && months == m_shortMonths)
        return;
    relayout([&] {
        m_today = today;
        m_shortMonths = months;
        markShortExpiry();
    });
}

void PriceTableModel::setLongShelfLifeOnly(bool on)
{
    if (on == m_longOnly)
        return;
    relayout([&] { m_longOnly = on; });
    Q_EMIT filtered();
}

bool PriceTableModel::isShortExpiry(int row) const
{
    const qsizetype source = sourceRow(row);
    return source < qsizetype(m_short.size()) && m_short[size_t(source)];
}

void PriceTableModel::markShortExpiry()
{
    m_short.assign(size_t(m_rows.size()), 0);
    // Zero or negative months, or an invalid date, leaves every row unmarked.
    if (m_shortMonths <= 0 || !m_today.isValid())
        return;
    // An expiry strictly before today plus the months is short; one exactly at the limit, or one
    // that does not parse, is not.
    const QDate limit = m_today.addMonths(m_shortMonths);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const auto expiry = shelf::ParseExpiry(m_rows.text(r, ExpirationDate));
        m_short[size_t(r)] = expiry && *expiry < limit;
    }
}

int PriceTableModel::shownRowOf(qsizetype source) const
{
    if (source < 0 || source >= m_rows.size())
        return -1;
    // The binary search needs m_shown in increasing order, which the sorted branch of applyFilter
    // builds by walking the positions upward.
    const int position = m_order.empty() ? int(source) : m_rank[size_t(source)];
    if (m_all)
        return position;
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), position);
    return it != m_shown.end() && *it == position ? int(it - m_shown.begin()) : -1;
}

const std::vector<int> &PriceTableModel::match(Matches &cache, const QString &folded) const
{
    if (cache.valid && cache.text == folded)
        return cache.rows;
    const QStringView needle(folded);
    std::vector<int> rows;
    // Refining is sound because any name containing the longer text also contains the cached
    // shorter one it includes.
    if (cache.valid && !cache.text.isEmpty() && folded.contains(cache.text)) {
        // A longer text keeps a subset of the rows the shorter one kept.
        for (int r : cache.rows)
            if (m_rows.foldedName(r).contains(needle))
                rows.push_back(r);
    } else {
        for (qsizetype r = 0; r < m_rows.size(); ++r)
            if (m_rows.foldedName(r).contains(needle))
                rows.push_back(int(r));
    }
    cache.text = folded;
    cache.rows = std::move(rows);
    cache.valid = true;
    return cache.rows;
}

void PriceTableModel::applyFilter()
{
    // The one place that decides which rows show: the name filter, the filter
    // row and the shelf life together, then the sorted order.
    const std::vector<int> *named = applyNameFilter();
    const bool columns = m_columns.active();
    // With no filter at all, m_shown stays empty and shown rows map by position alone.
    m_all = !named && !columns && !m_longOnly;
    m_shown.clear();
    if (m_all)
        return;
    std::vector<int> rows;
    if (named)
        rows = *named;
    if (columns) {
        // rows is still empty when no name filter ran; the last argument tells narrow so.
        m_columns.narrow(m_rows, rows, !named);
    } else if (!named) {
        rows.resize(size_t(m_rows.size()));
        std::iota(rows.begin(), rows.end(), 0);
    }
    if (m_longOnly)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return m_short[size_t(r)]; }), rows.end());
    if (m_order.empty()) {
        m_shown = std::move(rows);
        return;
    }
    // Sorted: the rows kept are marked, then taken in the order's positions.
    std::vector<char> keep(size_t(m_rows.size()), 0);
    // Example: m_order {2, 0, 1} with kept rows {0, 2} gives m_shown {0, 1}, which are positions,
    // not source rows.
    for (int r : rows)
        keep[size_t(r)] = 1;
    m_shown.reserve(rows.size());
    for (size_t p = 0; p < m_order.size(); ++p)
        if (keep[size_t(m_order[p])])
            m_shown.push_back(int(p));
}

const std::vector<int> *PriceTableModel::applyNameFilter()
{
    m_correction.clear();
    // Names are stored folded, so matching reduces to a substring search on the folded text.
    const QString folded = m_filter.toCaseFolded();
    if (folded.isEmpty())
        return nullptr;
    // The text as typed wins whenever it finds anything.
    const std::vector<int> &typed = match(m_typed, folded);
    if (!typed.empty())
        return &typed;
    // The text retyped in the other keyboard layout is tried only when the typed text finds
    // nothing; m_correction is set only when that finds rows.
    const QString other = OtherKeyboardLayout(m_filter);
    // With no conversion, the empty typed result is returned, so a non-null empty list hides every
    // row.
    const std::vector<int> &corrected = other.isEmpty() ? typed : match(m_otherLayout, other.toCaseFolded());
    if (!corrected.empty())
        m_correction = other;
    return &corrected;
}

int PriceTableModel::locateFolded(const QString &folded) const
{
    const int n = rowCount();
    if (folded.isEmpty())
        return n > 0 ? 0 : -1;
    // Most names differ from the prefix at once: their first units, kept in
    // one array, are compared first; the names only for the few that share it.
    const char16_t first = folded.front().unicode();
    const char16_t *initials = m_initials.data();
    // Unsorted and unfiltered, the shown row equals the source row, so std::find scans the
    // initials directly for candidates.
    if (m_all && m_order.empty()) {
        for (const char16_t *p = initials; (p = std::find(p, initials + n, first)) != initials + n; ++p)
            if (m_rows.foldedName(p - initials).startsWith(folded))
                return int(p - initials);
        return -1;
    }
    // A sorted or filtered view: the rows in the order shown.
    for (int r = 0; r < n; ++r) {
        const qsizetype source = sourceRow(r);
        if (initials[source] == first && m_rows.foldedName(source).startsWith(folded))
            return r;
    }
    return -1;
}

int PriceTableModel::locate(QStringView prefix) const
{
    const int row = locateFolded(prefix.toString().toCaseFolded());
    if (row >= 0)
        return row;
    const QString other = OtherKeyboardLayout(prefix);
    return other.isEmpty() ? -1 : locateFolded(other.toCaseFolded());
}

int PriceTableModel::rowOfCode(QStringView code) const
{
    const int n = rowCount();
    // A linear scan in shown order that finds the first row with exactly that code; it returns -1
    // when the row is hidden or absent.
    for (int r = 0; r < n; ++r)
        if (text(r, Code) == code)
            return r;
    return -1;
}

int PriceTableModel::columnOf(Field field) const
{
    return int(m_fields.indexOf(field));
}

int PriceTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_all ? m_rows.size() : qsizetype(m_shown.size()));
}

int PriceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant PriceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Field field = m_fields[index.column()];
    const qsizetype row = sourceRow(index.row());
    switch (role) {
    case Qt::ToolTipRole:
        // The tooltip explains the short-expiry mark; any other cell, or a date that does not
        // parse, falls through to its text.
        if (field == ExpirationDate && m_short[size_t(row)]) {
            if (const auto expiry = shelf::ParseExpiry(m_rows.text(row, ExpirationDate)))
                return QStringLiteral("Годен до %1, %2")
                    .arg(expiry->toString(QStringLiteral("dd.MM.yyyy")), shelf::MonthsLeftText(m_today, *expiry));
        }
        [[fallthrough]];
    case Qt::DisplayRole:
        if (field == Jv)
            return {};
        return m_rows.text(row, field).toString();
    case Qt::CheckStateRole:
        if (field != Jv)
            return {};
        // Checked for 1 or true in any case; anything else, the empty text included, is unchecked.
        return m_rows.text(row, Jv) == u"1" || m_rows.text(row, Jv).compare(u"true", Qt::CaseInsensitive) == 0
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::BackgroundRole: {
        // The short-expiry colour on the date cell wins over the row's mark colour.
        if (field == ExpirationDate && m_short[size_t(row)])
            return shortExpiryBackground();
        const QColor c = rowBackground(markSet(m_rows.text(row, DopInfo)), markSet(m_rows.text(row, Cold)),
                                       markSet(m_rows.text(row, Stock)));
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        if (field == Price || field == PharmacyPrice) {
            // Only the weight is set: the view's own family and size stay.
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (field == PharmacyPrice)
            return QColor(Qt::blue);
        return {};
    default:
        return {};
    }
}

QVariant PriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();  // a narrow row indicator, not 100 000 numbers
    // Captions are the query's aliases, so they follow the loaded variant's columns.
    if (section < 0 || section >= m_rows.columnNames().size())
        return {};
    return m_rows.columnNames()[section];
}

}  // namespace price
