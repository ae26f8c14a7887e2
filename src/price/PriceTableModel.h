#pragma once

#include "PriceRows.h"

#include <QAbstractTableModel>
#include <QDate>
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

    // The first shown row whose name begins with `prefix` ignoring case, or
    // -1; a prefix that begins no name is tried in the other keyboard layout.
    int locate(QStringView prefix) const;

    // A cell of a shown row by field, whatever the column order.
    QStringView text(int row, Field field) const { return m_rows.text(sourceRow(row), field); }
    int columnOf(Field field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The rows whose folded name contains a folded text, with the last such
    // answer kept: a text that extends it only looks at the rows it kept,
    // which is what most keystrokes do.
    struct Matches {
        QString text;
        std::vector<int> rows;
        bool valid = false;
    };

    qsizetype sourceRow(int row) const { return m_all ? row : m_shown[size_t(row)]; }
    int shownRowOf(qsizetype source) const;
    void applyFilter();
    void applyNameFilter();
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
    bool m_all = true;  // no filter: shown rows are the loaded rows
    std::vector<int> m_shown;
    Matches m_typed;
    Matches m_otherLayout;
    QDate m_today;
    int m_shortMonths = 0;
    std::vector<char> m_short;         // by loaded row: fewer months left than m_shortMonths
    std::vector<char16_t> m_initials;  // by loaded row: the folded name's first unit, for the type-ahead
    bool m_longOnly = false;
};

}  // namespace price
