#pragma once

#include "ResultRowsModel.h"

// The invoices grid's model: prices with two decimals, numbers to the right,
// "ЖВ" as a check mark, and in the lines view the cells of the selected
// price type (and "Розница") in bold.
class InvoiceGridModel : public ResultRowsModel {
    Q_OBJECT
public:
    using ResultRowsModel::ResultRowsModel;

    void setLinesMode(bool lines) { m_lines = lines; }
    void setPriceType(int type);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool m_lines = false;
    int m_priceType = 0;
};
