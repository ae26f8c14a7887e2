/*
 * Declares the rejections page widget with its period filter and grid.
 */
#pragma once

#include <QWidget>

class PeriodFilter;
class QTableView;

// "Отказы по заказам": rejected order lines.
class RejectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit RejectionsPage(QWidget *parent = nullptr);
    PeriodFilter *period() const { return m_period; }

private:
    PeriodFilter *m_period;
    QTableView *m_grid;
};
