#include "PriceTableModel.h"

#include "KeyboardLayout.h"
#include "RowColors.h"
#include "core/ShelfLife.h"

#include <QFont>
#include <algorithm>
#include <utility>

namespace price {

PriceTableModel::PriceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void PriceTableModel::setRows(PriceRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_fields = columnFields(m_rows.withPharmacyPrice());
    m_typed.valid = m_otherLayout.valid = false;  // answers of the old rows
    m_initials.resize(size_t(m_rows.size()));
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QStringView name = m_rows.foldedName(r);
        m_initials[size_t(r)] = name.isEmpty() ? u'\0' : name.front().unicode();
    }
    markShortExpiry();
    applyFilter();
    endResetModel();
}

template <typename Change> void PriceTableModel::relayout(Change change)
{
    // A layout change rather than a reset: the view keeps its columns (hidden
    // ones, widths the user set) and the cursor stays on its goods when shown.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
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
    if (m_all == allBefore && m_shown == shownBefore)
        return;
    m_filter = before;
    m_all = allBefore;
    m_shown = std::move(shownBefore);
    m_correction = std::move(correctionBefore);
    relayout([&] { m_filter = text; });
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
}

bool PriceTableModel::isShortExpiry(int row) const
{
    const qsizetype source = sourceRow(row);
    return source < qsizetype(m_short.size()) && m_short[size_t(source)];
}

void PriceTableModel::markShortExpiry()
{
    m_short.assign(size_t(m_rows.size()), 0);
    if (m_shortMonths <= 0 || !m_today.isValid())
        return;
    const QDate limit = m_today.addMonths(m_shortMonths);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const auto expiry = shelf::ParseExpiry(m_rows.text(r, ExpirationDate));
        m_short[size_t(r)] = expiry && *expiry < limit;
    }
}

int PriceTableModel::shownRowOf(qsizetype source) const
{
    if (m_all)
        return source < m_rows.size() ? int(source) : -1;
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), int(source));
    return it != m_shown.end() && *it == source ? int(it - m_shown.begin()) : -1;
}

const std::vector<int> &PriceTableModel::match(Matches &cache, const QString &folded) const
{
    if (cache.valid && cache.text == folded)
        return cache.rows;
    const QStringView needle(folded);
    std::vector<int> rows;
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
    applyNameFilter();
    if (!m_longOnly)
        return;
    std::vector<int> kept;
    const int n = rowCount();
    kept.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        const qsizetype source = sourceRow(r);
        if (!m_short[size_t(source)])
            kept.push_back(int(source));
    }
    m_shown = std::move(kept);
    m_all = false;
}

void PriceTableModel::applyNameFilter()
{
    m_correction.clear();
    const QString folded = m_filter.toCaseFolded();
    m_all = folded.isEmpty();
    if (m_all) {
        m_shown.clear();
        return;
    }
    // The text as typed wins whenever it finds anything.
    const std::vector<int> &typed = match(m_typed, folded);
    if (!typed.empty()) {
        m_shown = typed;
        return;
    }
    const QString other = OtherKeyboardLayout(m_filter);
    const std::vector<int> &corrected = other.isEmpty() ? typed : match(m_otherLayout, other.toCaseFolded());
    m_shown = corrected;
    if (!corrected.empty())
        m_correction = other;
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
    if (m_all) {
        for (const char16_t *p = initials; (p = std::find(p, initials + n, first)) != initials + n; ++p)
            if (m_rows.foldedName(p - initials).startsWith(folded))
                return int(p - initials);
        return -1;
    }
    for (int r = 0; r < n; ++r) {
        const int source = m_shown[size_t(r)];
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
        return m_rows.text(row, Jv) == u"1" || m_rows.text(row, Jv).compare(u"true", Qt::CaseInsensitive) == 0
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::BackgroundRole: {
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
    if (section < 0 || section >= m_rows.columnNames().size())
        return {};
    return m_rows.columnNames()[section];
}

}  // namespace price
