#pragma once

#include "ui/common/ResultRowsModel.h"

// The invoices grid's model: prices with two decimals, numbers to the right,
// "ЖВ" as a check mark, and in the lines view the cells of the selected
// price type (and "Розница") in bold, and a line that the selected price
// type cannot price in a colour of its own, with the reason as its tooltip.
class InvoiceGridModel : public ResultRowsModel {
    Q_OBJECT
public:
    using ResultRowsModel::ResultRowsModel;

    void setLinesMode(bool lines) { m_lines = lines; }
    void setPriceType(int type);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Empty unless the row is a line that cannot be priced.
    QString unpriceableReason(int row) const;

    bool m_lines = false;
    int m_priceType = 0;
};
