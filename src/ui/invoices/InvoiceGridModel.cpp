/*
 * Formats the invoices grid by column name rather than position. m_lines switches on the
 * lines-view features: money formatting, bold price cells, the unpriceable colour and the check
 * findings. m_priceType and m_flags change through setters that emit dataChanged over the whole
 * table for the roles they affect. The unpriceable reason is recomputed from the row's four price
 * columns on every call for tooltip, background and foreground, with nothing cached.
 */
#include "ui/invoices/InvoiceGridModel.h"

#include "core/DecimalFormat.h"
#include "invoices/InvoiceEmphasis.h"
#include "pricing/UnpriceableLine.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>

namespace {

const QStringList &moneyColumns()
{
    // Shown with two decimals, only in lines mode.
    static const QStringList columns{"Реестр",  "ПроизБезНДС", "ПроизСНДС", "ЦенаБезНДС", "ЦенаСНДС", "Сумма",
                                     "Наценка", "%",           "Розница",   "Прибль",     "Приход"};
    return columns;
}

const QStringList &wholeColumns()
{
    // Rounded to whole numbers in both modes; in the list, "Сумма" is treated the same way.
    static const QStringList columns{"Колво", "КолЦенников"};
    return columns;
}

// Its text is hidden and shown as a check state instead; a null value also means the row cannot be
// judged as unpriceable.
const QString kVital = QStringLiteral("ЖВ");

// A line that cannot be priced stands out from the bold price columns.
const QColor kUnpriceable(255, 205, 210);
// Findings of the invoice check: one colour to act on, one to take note of.
const QColor kMustAct(255, 170, 120);
const QColor kTakeNote(255, 240, 170);

}  // namespace

QString InvoiceGridModel::unpriceableReason(int row) const
{
    const QVariant vital = rows().value(row, kVital);
    // Outside lines mode, or without a vital flag, there is no reason and so no colour.
    if (!m_lines || vital.isNull())
        return {};
    using pricing::PriceColumn;
    auto price = [&](PriceColumn c) { return rows().value(row, pricing::ColumnAlias(c)).toDouble(); };
    const pricing::LinePrices prices{price(PriceColumn::ManufacturerNoVat), price(PriceColumn::ManufacturerVat),
                                     price(PriceColumn::SupplierNoVat), price(PriceColumn::SupplierVat)};
    // The four prices are read as doubles through their column aliases, so a missing or empty
    // price counts as 0.
    return pricing::UnpriceableReason(prices, vital.toInt() != 0, m_priceType);
}

const QList<pricing::LineFlag> &InvoiceGridModel::lineFlags(int row) const
{
    // A static empty list lets the method return a reference in every case.
    static const QList<pricing::LineFlag> none;
    if (!m_lines || m_flags.isEmpty())
        return none;
    // The findings are keyed by the row's `nline`, not by its position, so they still match after
    // the rows are re-sorted.
    const auto it = m_flags.constFind(rows().value(row, QStringLiteral("nline")).toInt());
    return it == m_flags.constEnd() ? none : *it;
}

QVariant InvoiceGridModel::flagColour(int row) const
{
    const QList<pricing::LineFlag> &flags = lineFlags(row);
    if (flags.isEmpty())
        return {};
    // One finding that holds the invoice is enough: a row flagged for both expiry and a price
    // ceiling gets kMustAct.
    const bool act = std::any_of(flags.begin(), flags.end(),
                                 [](const pricing::LineFlag &f) { return pricing::HoldsInvoice(f.kind); });
    return act ? kMustAct : kTakeNote;
}

void InvoiceGridModel::setLineFlags(QMap<int, QList<pricing::LineFlag>> flags)
{
    m_flags = std::move(flags);
    // With no rows, index(-1, …) would be invalid, so no signal is sent.
    if (m_lines && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

void InvoiceGridModel::setPriceType(int type)
{
    m_priceType = type;
    // The font is listed because which cells are bold depends on the price type.
    if (m_lines && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::FontRole, Qt::BackgroundRole, Qt::ToolTipRole});
}

QVariant InvoiceGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString column = rows().columns.value(index.column());
    const QVariant v = rows().rows[index.row()][index.column()];
    // Outside lines mode no column is money, so prices there fall through to the base formatting.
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
        // std::llround rounds halves away from zero: 12.5 shows as "13" and -12.5 as "-13".
        if (whole)
            return QString::number(qint64(std::llround(v.toDouble())));
        return ResultRowsModel::data(index, role);
    case Qt::ToolTipRole: {
        // A long name is cut in its column.
        const QString name = column == QStringLiteral("Наименование") ? v.toString() : QString();
        QStringList tip;
        if (!name.isEmpty())
            tip << name;
        const QString reason = unpriceableReason(index.row());
        if (!reason.isEmpty())
            tip << QStringLiteral("Строку нельзя расценить по выбранному расчёту цены: %1").arg(reason);
        for (const pricing::LineFlag &f : lineFlags(index.row()))
            tip << f.text;
        // Up to three parts, one per text line: the cut name, the unpriceable reason, then each
        // finding's text.
        return tip.isEmpty() ? QVariant() : QVariant(tip.join(QLatin1Char('\n')));
    }
    case Qt::BackgroundRole:
        // A line pricing cannot handle comes first: nothing else can be done with it.
        return unpriceableReason(index.row()).isEmpty() ? flagColour(index.row()) : QVariant(kUnpriceable);
    case Qt::ForegroundRole:
        // Dark text on the light colours whatever the palette.
        return unpriceableReason(index.row()).isEmpty() && lineFlags(index.row()).isEmpty() ? QVariant()
                                                                                            : QVariant(QColor(Qt::black));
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
        const bool vital = rows().value(index.row(), kVital).toInt() != 0;
        // Whether a cell is bold depends on the price type, the column and the row's vital flag.
        if (!invoices::IsEmphasised(m_priceType, column, vital))
            return {};
        // Only bold is set on a default QFont.
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return ResultRowsModel::data(index, role);
    }
}
