#pragma once

#include "OrderLines.h"

#include <QAbstractTableModel>

namespace orders {

// The order grid's model over the lines of the current-order view.
class OrderLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderLinesModel(QObject *parent = nullptr);

    void setLines(OrderLines lines);
    const OrderLines &lines() const { return m_lines; }
    const OrderLine &line(int row) const { return m_lines.lines[size_t(row)]; }

    // Footer texts of the grid: "Итого:" under the name, the sums of
    // "Колво" and "Сумма"; empty for other columns.
    QString footer(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    OrderLines m_lines;
};

}  // namespace orders
