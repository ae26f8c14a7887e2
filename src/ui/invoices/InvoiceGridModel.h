#pragma once

#include "pricing/InvoiceCheck.h"
#include "ui/common/ResultRowsModel.h"

#include <QMap>

// The invoices grid's model: prices with two decimals, numbers to the right,
// "ЖВ" as a check mark, and in the lines view the cells of the selected
// price type (and "Розница") in bold, and a line that the selected price
// type cannot price in a colour of its own, with the reason as its tooltip;
// a line the invoice check flagged in one colour when it must be acted on
// (register, ceiling) and another when it is worth a look (expiry, price
// jump), with the findings in the tooltip.
class InvoiceGridModel : public ResultRowsModel {
    Q_OBJECT
public:
    using ResultRowsModel::ResultRowsModel;

    void setLinesMode(bool lines) { m_lines = lines; }
    void setPriceType(int type);
    // The invoice check's findings by `nline`, read once per read of the lines.
    void setLineFlags(QMap<int, QList<pricing::LineFlag>> flags);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Empty unless the row is a line that cannot be priced.
    QString unpriceableReason(int row) const;
    // The findings of the row's line; empty outside lines mode.
    const QList<pricing::LineFlag> &lineFlags(int row) const;
    QVariant flagColour(int row) const;

    bool m_lines = false;
    int m_priceType = 0;
    QMap<int, QList<pricing::LineFlag>> m_flags;
};
