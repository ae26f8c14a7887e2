#pragma once

#include "orders/CurrentOrder.h"
#include "orders/QuantityTyping.h"

#include <QDialog>

class Clock;
class Database;
class GridFooter;
class Interaction;
class QTableView;
namespace orders {
class OrderLinesModel;
}
namespace price {
class PriceBrowser;
}

// TOrderForm, "Текущий заказ": the lines of `ordernow` with totals; quantities
// are typed digit by digit straight into the grid.
class OrderForm : public QDialog {
    Q_OBJECT
public:
    OrderForm(Database &db, const Clock &clock, price::PriceBrowser &browser, Interaction &ui,
              QWidget *parent = nullptr);

    // Re-runs the order view under the price browser's group filter and, unless
    // `code` is "0", puts the cursor on the first line of that code (the last
    // line when there is none).
    void ShowCurrentOrder(const QString &code);
    void setInteraction(Interaction &ui) { m_ui = &ui; }

    QTableView *grid() const { return m_grid; }
    orders::OrderLinesModel *model() const { return m_model; }
    GridFooter *footer() const { return m_footer; }

Q_SIGNALS:
    // FormClose: the main window goes back to the price tab.
    void formClosed();
    // "Печать": the current order.
    void printRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutColumns();
    bool ZakazNowEhKeyDown(int key);
    void Button1Click();
    void selectRow(int row);

    orders::CurrentOrder m_order;
    orders::QuantityTyping m_typing;
    price::PriceBrowser &m_browser;
    Interaction *m_ui;
    orders::OrderLinesModel *m_model;
    QTableView *m_grid;
    GridFooter *m_footer;
};
