#pragma once

#include "PriceRows.h"

#include <QAbstractTableModel>
#include <vector>

namespace price {

// The price grid's model: the loaded rows narrowed by the name filter, which
// runs on the rows in memory and survives every reload. Read-only.
class PriceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PriceTableModel(QObject *parent = nullptr);

    // Replaces the rows (a refresh); the name filter is applied again.
    void setRows(PriceRows rows);
    const PriceRows &rows() const { return m_rows; }
    bool withPharmacyPrice() const { return m_rows.withPharmacyPrice(); }

    // Rows whose name contains `text` anywhere, ignoring case (Cyrillic
    // included); every character, apostrophes and % among them, is literal.
    void setNameFilter(const QString &text);
    const QString &nameFilter() const { return m_filter; }

    // The first shown row whose name begins with `prefix` ignoring case, or -1.
    int locate(QStringView prefix) const;

    // A cell of a shown row by field, whatever the column order.
    QStringView text(int row, Field field) const { return m_rows.text(sourceRow(row), field); }
    int columnOf(Field field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    qsizetype sourceRow(int row) const { return m_all ? row : m_shown[size_t(row)]; }
    int shownRowOf(qsizetype source) const;
    void applyFilter();

    PriceRows m_rows;
    QList<Field> m_fields;
    QString m_filter;
    QString m_foldedFilter;
    bool m_all = true;  // no filter: shown rows are the loaded rows
    std::vector<int> m_shown;
};

}  // namespace price
