/*
 * Builds the rejections page: a period filter above a grid.
 */
#include "RejectionsPage.h"

#include "PeriodFilter.h"

#include <QTableView>
#include <QVBoxLayout>

RejectionsPage::RejectionsPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("RejectDateTimeStart"), QStringLiteral("RejectDateTimeEnd"), this)),
      m_grid(new QTableView(this))
{
    m_grid->setObjectName(QStringLiteral("RejectionTableEh"));
    auto *l = new QVBoxLayout(this);
    // The filter keeps its natural width at the left; the grid takes all the extra height.
    l->addWidget(m_period, 0, Qt::AlignLeft);
    l->addWidget(m_grid, 1);
}
