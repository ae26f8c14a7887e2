/*
 * Lays out the announcements page. A period filter bound to two date setting keys sits at the top
 * left, and a grid below it takes all the remaining height.
 */
#include "AnnouncementsPage.h"

#include "PeriodFilter.h"

#include <QTableView>
#include <QVBoxLayout>

AnnouncementsPage::AnnouncementsPage(QWidget *parent)
    : QWidget(parent),
      m_period(new PeriodFilter(QStringLiteral("AnnouncementDateStart"), QStringLiteral("AnnouncementDateEnd"), this)),
      m_grid(new QTableView(this))
{
    m_grid->setObjectName(QStringLiteral("AnnouncementTableEh"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_period, 0, Qt::AlignLeft);
    l->addWidget(m_grid, 1);
}
