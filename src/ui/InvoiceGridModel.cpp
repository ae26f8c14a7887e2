/*
 * Formats the invoices grid by column name and by view. In the lines view, the money columns show
 * two decimals. The count columns, and Сумма in the list view, are rounded to whole numbers. ЖВ is
 * shown as a check box with no text, and bold text follows the price type.
 */
#include "InvoiceGridModel.h"

#include "core/DecimalFormat.h"
#include "invoices/InvoiceEmphasis.h"

#include <QFont>
#include <cmath>

namespace {

const QStringList &moneyColumns()
{
    static const QStringList columns{"Реестр",  "ПроизБезНДС", "ПроизСНДС", "ЦенаБезНДС", "ЦенаСНДС", "Сумма",
                                     "Наценка", "%",           "Розница",   "Прибль",     "Приход"};
    return columns;
}

const QStringList &wholeColumns()
{
    static const QStringList columns{"Колво", "КолЦенников"};
    return columns;
}

const QString kVital = QStringLiteral("ЖВ");

}  // namespace

void InvoiceGridModel::setPriceType(int type)
{
    m_priceType = type;
    // Only the lines view uses the price type, so only there is a font refresh sent for the whole
    // table.
    if (m_lines && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

QVariant InvoiceGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString column = rows().columns.value(index.column());
    const QVariant v = rows().rows[index.row()][index.column()];
    // In the list view no column counts as money, so Сумма there falls to the whole-number case.
    const bool money = m_lines ? moneyColumns().contains(column) : false;
    const bool whole = wholeColumns().contains(column) || (!m_lines && column == QStringLiteral("Сумма"));
    switch (role) {
    case Qt::DisplayRole:
        if (v.isNull())
            return {};
        if (column == kVital)
            return {};
        if (money)
            return num::fixed2(v.toDouble());
        if (whole)
            return QString::number(qint64(std::llround(v.toDouble())));
        return ResultRowsModel::data(index, role);
    case Qt::ToolTipRole:
        // A long name is cut in its column.
        return column == QStringLiteral("Наименование") ? v : QVariant();
    case Qt::CheckStateRole:
        if (column == kVital)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (money || whole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column == kVital)
            return int(Qt::AlignCenter);
        return {};
    case Qt::FontRole: {
        if (!m_lines)
            return {};
        // Vitality comes from the row's ЖВ column rather than from the cell, so every cell of a
        // vital row is judged alike.
        const bool vital = rows().value(index.row(), kVital).toInt() != 0;
        if (!invoices::IsEmphasised(m_priceType, column, vital))
            return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return ResultRowsModel::data(index, role);
    }
}
