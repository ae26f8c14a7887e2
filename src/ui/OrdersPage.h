/*
 * Declares the orders page widget with its period filter and grid.
 */
#pragma once

#include <QWidget>

class PeriodFilter;
class QTableView;

// "Заказы": the history of sent orders.
class OrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit OrdersPage(QWidget *parent = nullptr);
    PeriodFilter *period() const { return m_period; }

private:
    PeriodFilter *m_period;
    QTableView *m_grid;
};
