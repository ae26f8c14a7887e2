#pragma once

#include "db/ResultRows.h"

#include <QAbstractTableModel>
#include <QTableView>

// A grid's model over the rows of one query: headers are the SQL aliases
// unless titles are given, dates show as dd.MM.yyyy and numbers with the
// decimal comma.
class ResultRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(ResultRows rows, QStringList titles = {});
    const ResultRows &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ResultRows m_rows;
    QStringList m_titles;
};

// Column widths as shares of the grid's width, by column name; a share of 0
// hides the column, a column not named keeps its width.
void FitColumns(QTableView *view, const ResultRows &rows, const QList<QPair<QString, double>> &shares);
