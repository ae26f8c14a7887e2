#pragma once

#include "price/PriceQuery.h"

#include <QHeaderView>
#include <array>

class QTableView;
namespace price {
class PriceTableModel;
}

// The price grid's column titles with the filter row under them: one editor
// per column (a tick box for ЖВ), kept under its column when columns are
// resized, moved or scrolled. Each editor sets its column's condition in the
// model as the user types. A click on a title sorts by that column.
class PriceFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    PriceFilterHeader(price::PriceTableModel &model, QTableView *view);

    // The editor of a field: "ColumnFilter_" + the field's column in the
    // price table ("ColumnFilter_price", "ColumnFilter_jv").
    QWidget *editor(price::Field field) const { return m_editors[size_t(field)]; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeEditors();
    void textChanged(price::Field field, const QString &text);
    // Back to "any": an empty text, the tick box in its middle state.
    static void clearEditor(QWidget *editor);
    int rowHeight() const;

    price::PriceTableModel &m_model;
    std::array<QWidget *, price::FieldCount> m_editors{};
};
