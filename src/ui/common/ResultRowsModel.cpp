#include "ui/common/ResultRowsModel.h"

#include "core/DecimalFormat.h"

#include <QDate>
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
    if (role == Qt::EditRole || v.isNull())
        return v;
    if (v.typeId() == QMetaType::Double)
        return num::general(v.toDouble());
    const QString text = v.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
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
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    return m_rows.columns.value(section);
}

void FitColumns(QTableView *view, const ResultRows &rows, const QList<QPair<QString, double>> &shares)
{
    const int width = view->viewport()->width();
    for (int c = 0; c < rows.columns.size(); ++c)
        view->setColumnHidden(c, false);
    for (const auto &[name, share] : shares) {
        const int c = rows.column(name);
        if (c < 0)
            continue;
        if (share <= 0)
            view->setColumnHidden(c, true);
        else
            view->setColumnWidth(c, int(std::lround(width * share)));
    }
}
