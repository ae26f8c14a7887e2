#include "PriceTableModel.h"

#include "KeyboardLayout.h"
#include "RowColors.h"

#include <QFont>
#include <algorithm>

namespace price {

PriceTableModel::PriceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void PriceTableModel::setRows(PriceRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_fields = columnFields(m_rows.withPharmacyPrice());
    m_typed.valid = m_otherLayout.valid = false;  // answers of the old rows
    applyFilter();
    endResetModel();
}

void PriceTableModel::setNameFilter(const QString &text)
{
    if (text == m_filter)
        return;
    // A layout change rather than a reset: the view keeps its columns (hidden
    // ones, widths the user set) and the cursor stays on its goods when shown.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> sources;
    sources.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        sources.push_back(sourceRow(i.row()));
    m_filter = text;
    applyFilter();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = shownRowOf(sources[size_t(i)]);
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
    // Most names differ from the prefix at once: the first unit is compared
    // inline, the rest only for the few that share it.
    const QChar first = folded.front();
    for (int r = 0; r < n; ++r) {
        const QStringView name = m_rows.foldedName(sourceRow(r));
        if (!name.isEmpty() && name.front() == first && name.startsWith(folded))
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
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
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
