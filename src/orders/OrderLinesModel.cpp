/*
 * Table model over one OrderLines value. setLines replaces the whole set under a model reset. data
 * gives each cell's text by OrderColumn and a background colour for the row, and footer gives the
 * grid's totals row from the same lines.
 */
#include "OrderLinesModel.h"

#include "core/DecimalFormat.h"
#include "price/PriceRows.h"
#include "price/RowColors.h"

namespace orders {
namespace {

QString cellText(const OrderLine &l, int column)
{
    switch (column) {
    case Code:
        return l.code;
    case Name:
        return l.name;
    case Producer:
        return l.producer;
    case ExpirationDate:
        return l.expirationDate;
    case Balance:
        return l.balance;
    case Price:
        return l.price;
    case Quantity:
        return l.quantityText();
    case Sum:
        // A line with no sum shows an empty cell rather than "0".
        return l.sum ? num::general(*l.sum) : QString();
    case Limit:
        return l.limit;
    case Prepacking:
        return l.prepacking;
    case Cold:
        return l.cold;
    case PriceBS:
        return l.priceBS;
    default:
        return {};
    }
}

}  // namespace

OrderLinesModel::OrderLinesModel(QObject *parent) : QAbstractTableModel(parent) {}

void OrderLinesModel::setLines(OrderLines lines)
{
    beginResetModel();
    // The reset brackets the swap so that views drop their cached rows and indexes.
    m_lines = std::move(lines);
    endResetModel();
}

QString OrderLinesModel::footer(int column) const
{
    switch (column) {
    case Name:
        return QStringLiteral("Итого:");
    case Quantity:
        return QString::number(m_lines.totalQuantity());
    case Sum:
        return num::general(m_lines.totalSum());
    default:
        return {};
    }
}

int OrderLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.lines.size());
}

int OrderLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : OrderColumnCount;
}

QVariant OrderLinesModel::data(const QModelIndex &index, int role) const
{
    // The row is checked here because line() indexes the vector without a bound check.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OrderLine &l = line(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(l, index.column());
    case Qt::BackgroundRole:
        // The minimum test comes first, so red wins over the cold-goods colour on the same line.
        if (l.belowMinimum())
            return QColor(Qt::red);
        if (price::markSet(l.cold))
            return price::coldBackground();
        return {};
    default:
        return {};
    }
}

QVariant OrderLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers are 1-based numbers: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    // Columns past the query's alias list get no header text.
    return section < m_lines.columnNames.size() ? QVariant(m_lines.columnNames[section]) : QVariant();
}

}  // namespace orders
