/*
 * Builds the orders page: a period filter above a grid.
 */
#include "OrdersPage.h"

#include "PeriodFilter.h"

#include <QTableView>
#include <QVBoxLayout>

OrdersPage::OrdersPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("OrdersDateTimeStart"), QStringLiteral("OrdersDateTimeEnd"), this)),
      m_grid(new QTableView(this))
{
    m_grid->setObjectName(QStringLiteral("ZakazyTableEh"));
    auto *l = new QVBoxLayout(this);
    // The filter keeps its natural width at the left; the grid takes all the extra height.
    l->addWidget(m_period, 0, Qt::AlignLeft);
    l->addWidget(m_grid, 1);
}
