#pragma once

#include "invoices/InvoiceBrowser.h"
#include "db/ResultRows.h"

#include <QWidget>
#include <functional>
#include <vector>

class GridFooter;
class InvoiceGridModel;
class QTableView;

// The one grid of the invoices page, which the invoice list and the lines of
// an open invoice take turns to fill: the table, its totals row, and column
// widths as shares of the grid's width that never cut a number, a date, a
// title or a total. Below it, while lines are shown, stands the room for
// panels about the open invoice.
class InvoiceGridView : public QWidget {
    Q_OBJECT
public:
    using FooterText = std::function<QString(int column)>;

    explicit InvoiceGridView(QWidget *parent = nullptr);
    ~InvoiceGridView() override;

    QTableView *table() const { return m_table; }
    InvoiceGridModel *model() const { return m_model; }
    GridFooter *footer() const { return m_footer; }
    const ResultRows &rows() const;
    bool linesShown() const { return m_lines; }

    // Shows rows in the columns of `layout`. Lines may draw price cells in
    // bold and have a totals row, whose texts footerText gives.
    void showRows(ResultRows rows, const QStringList &titles, bool lines, const QList<invoices::ColumnShare> &layout,
                  FooterText footerText = {});
    // No rows (a read that failed), in the given mode.
    void clear(bool lines);

    // The row under the cursor, 0 when none is; -1 when there are no rows.
    int currentRow() const;
    QVariant currentValue(const QString &column) const;
    void setCurrent(int row, const QString &column);
    void setCurrent(int row, int column);

    // A panel about the open invoice, shown below the grid with its lines.
    void addLinesPanel(QWidget *panel);

Q_SIGNALS:
    // A double click or Enter on a row.
    void openRequested();
    // Escape.
    void backRequested();
    // The right button on a line.
    void lineMenuRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void measureContents();
    // Pixels a column needs so that no cell, title or total is cut.
    int neededWidth(int column) const;
    void applyLayout();
    QString footerText(int column) const;

    QTableView *m_table;
    InvoiceGridModel *m_model;
    GridFooter *m_footer;
    QWidget *m_linesPanel;
    bool m_lines = false;
    QList<invoices::ColumnShare> m_layout;
    FooterText m_footerText;
    std::vector<int> m_contentWidth;  // widest cell text per column, measured once per read
};
