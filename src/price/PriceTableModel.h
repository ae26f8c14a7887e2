#pragma once

#include "ColumnFilterSet.h"
#include "PriceRows.h"

#include <QAbstractTableModel>
#include <QDate>
#include <array>
#include <vector>

namespace price {

// The price grid's model: the loaded rows narrowed by the name filter and the
// filter row's column conditions, in the order of the column last sorted by.
// Filters and order run on the rows in memory and survive every reload.
// Read-only.
class PriceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PriceTableModel(QObject *parent = nullptr);

    // Replaces the rows (a refresh); the name filter is applied again.
    void setRows(PriceRows rows);

    // What is shown of the rows: the filters and the order, all that
    // survives a reload.
    struct View {
        QString nameFilter;
        std::array<ColumnCondition, FieldCount> columns;
        Field sortField = FieldCount;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        QDate today;
        int shortMonths = 0;
        bool longOnly = false;
    };
    View view() const;
    void setView(const View &view);
    // A reload prepared in another model (PriceGridLoad.h), taken over as a
    // reset: its rows with every filter and order answer worked out, so this
    // costs a swap. A view changed since it was prepared is brought up to
    // date in `prepared` first. `prepared` is left holding the old rows.
    void adopt(PriceTableModel &prepared);
    const PriceRows &rows() const { return m_rows; }
    bool withPharmacyPrice() const { return m_rows.withPharmacyPrice(); }

    // Rows whose name contains `text` anywhere, ignoring case (Cyrillic
    // included); every character, apostrophes and % among them, is literal.
    // When the text as typed finds nothing, the same keys in the other
    // keyboard layout are tried (see layoutCorrection()).
    void setNameFilter(const QString &text);
    const QString &nameFilter() const { return m_filter; }
    // The other-layout text the shown rows were found by, when the text as
    // typed found nothing and that one did; empty otherwise.
    const QString &layoutCorrection() const { return m_correction; }

    // Goods with fewer than `months` whole months of shelf life left on
    // `today` (ShelfLife.h) show their "Годен" cell in a colour of their own
    // with the months left in its tooltip; 0 months marks nothing.
    void setShortExpiry(const QDate &today, int months);
    // "Срок годности не менее N мес.": goods with a short expiry are hidden,
    // together with the name filter. Goods without a readable date stay.
    void setLongShelfLifeOnly(bool on);
    bool longShelfLifeOnly() const { return m_longOnly; }
    bool isShortExpiry(int row) const;

    // The filter row: one condition per column, all of them and the name
    // filter together (ColumnFilter.h).
    void setColumnFilter(Field field, const ColumnCondition &condition);
    const ColumnCondition &columnFilter(Field field) const { return m_columns.condition(field); }

    // Shows the rows in the order of a column (PriceSort.h); the cursor stays
    // on its goods. A reload keeps the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The first shown row whose name begins with `prefix` ignoring case, or
    // -1; a prefix that begins no name is tried in the other keyboard layout.
    int locate(QStringView prefix) const;

    // A cell of a shown row by field, whatever the column order.
    QStringView text(int row, Field field) const { return m_rows.text(sourceRow(row), field); }
    int columnOf(Field field) const;
    // The shown row of the goods with `code`, or -1.
    int rowOfCode(QStringView code) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The shown rows were narrowed or widened by a filter (not by a reload
    // or a sort).
    void filtered();

private:
    // The rows whose folded name contains a folded text, with the last such
    // answer kept: a text that extends it only looks at the rows it kept,
    // which is what most keystrokes do.
    struct Matches {
        QString text;
        std::vector<int> rows;
        bool valid = false;
    };

    // Shown rows are kept as positions in the sorted order; without a sort a
    // position is the loaded row.
    qsizetype sourceRow(int row) const { return sourceAt(m_all ? row : m_shown[size_t(row)]); }
    qsizetype sourceAt(int position) const { return m_order.empty() ? position : m_order[size_t(position)]; }
    int shownRowOf(qsizetype source) const;
    void sortBy(Field field, Qt::SortOrder order);
    void applyFilter();
    // The loaded rows the name filter keeps, or null for every row.
    const std::vector<int> *applyNameFilter();
    void applySort();
    void markShortExpiry();
    // Changes what is shown as a layout change: the view keeps its columns
    // and the cursor stays on its goods when they are still shown.
    template <typename Change> void relayout(Change change);
    const std::vector<int> &match(Matches &cache, const QString &folded) const;
    int locateFolded(const QString &folded) const;

    PriceRows m_rows;
    QList<Field> m_fields;
    QString m_filter;
    QString m_correction;
    bool m_all = true;  // no filter: every loaded row is shown
    std::vector<int> m_shown;
    ColumnFilterSet m_columns;
    Field m_sortField = FieldCount;  // FieldCount: the order of the price list
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order;  // loaded row at each position; empty without a sort
    std::vector<int> m_rank;   // position of each loaded row; empty without a sort
    Matches m_typed;
    Matches m_otherLayout;
    QDate m_today;
    int m_shortMonths = 0;
    std::vector<char> m_short;         // by loaded row: fewer months left than m_shortMonths
    std::vector<char16_t> m_initials;  // by loaded row: the folded name's first unit, for the type-ahead
    bool m_longOnly = false;
};

}  // namespace price
