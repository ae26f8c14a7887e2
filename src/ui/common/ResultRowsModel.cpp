/*
 * Presents one query's result rows to a table view. Display text is formatted, while the edit role
 * returns the stored values. setRows replaces rows and titles inside one model reset. FitColumns
 * sizes a view's columns from width shares given by column name, widening narrow columns to fit
 * their captions.
 */
#include "ui/common/ResultRowsModel.h"

#include "core/DecimalFormat.h"
#include "ui/common/ColumnWidths.h"

#include <QDate>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>

void ResultRowsModel::setRows(ResultRows rows, QStringList titles)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_titles = std::move(titles);
    endResetModel();
}

int ResultRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int ResultRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.columns.size());
}

QVariant ResultRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = m_rows.rows[index.row()][index.column()];
    // Edit-role requests and null values come back as stored; only display text is formatted.
    if (role == Qt::EditRole || v.isNull())
        return v;
    if (v.typeId() == QMetaType::Double)
        return num::general(v.toDouble());
    const QString text = v.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Text that is exactly four, two and two digits joined by hyphens is re-read as an ISO date
    // and shown day first; any other text, including a date with a time, is shown as it is.
    if (iso.match(text).hasMatch())
        return QDate::fromString(text, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    return text;
}

QVariant ResultRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;  // row numbers
    // An empty or absent title falls back to the column's name from the query.
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    return m_rows.columns.value(section);
}

void FitColumns(QTableView *view, const ResultRows &rows, const QList<QPair<QString, double>> &shares)
{
    const int width = view->viewport()->width();
    // All columns are shown first, so a column hidden by an earlier call comes back unless its
    // share is still 0.
    for (int c = 0; c < rows.columns.size(); ++c)
        view->setColumnHidden(c, false);
    // A column narrower than its caption takes the missing pixels from the
    // widest one, so that no caption is cut and the grid still fits.
    QHash<int, int> widths;
    int widest = -1;
    int missing = 0;
    for (const auto &[name, share] : shares) {
        const int c = rows.column(name);
        if (c < 0)
            continue;
        if (share <= 0) {
            view->setColumnHidden(c, true);
            continue;
        }
        // Example: with a viewport of 800 and a share of 0.1, w is 80; if the caption needs 95,
        // the width becomes 95 and 15 pixels are missing, and a widest column at 320 later gives
        // them up, ending at 305.
        const int w = int(std::lround(width * share));
        const int need = ColumnWidths::captionWidth(view->horizontalHeader(),
                                                    view->model()->headerData(c, Qt::Horizontal).toString());
        widths[c] = std::max(w, need);
        missing += std::max(0, need - w);
        if (widest < 0 || w > widths.value(widest))
            widest = c;
    }
    // The widest column never drops below its own caption width, so it may give up less than is
    // missing.
    if (widest >= 0 && missing > 0)
        widths[widest] =
            std::max(widths[widest] - missing,
                     ColumnWidths::captionWidth(view->horizontalHeader(),
                                                view->model()->headerData(widest, Qt::Horizontal).toString()));
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        view->setColumnWidth(it.key(), it.value());
}
