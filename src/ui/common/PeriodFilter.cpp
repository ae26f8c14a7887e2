/*
 * Builds a pair of labelled calendar date pickers in a row without margins, and re-emits either
 * picker's dateChanged as the single changed signal.
 */
#include "ui/common/PeriodFilter.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

PeriodFilter::PeriodFilter(const QString &startName, const QString &endName, QWidget *parent)
    : QWidget(parent), m_start(new QDateEdit(this)), m_end(new QDateEdit(this))
{
    m_start->setObjectName(startName);
    m_end->setObjectName(endName);
    for (QDateEdit *e : {m_start, m_end}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        connect(e, &QDateEdit::dateChanged, this, &PeriodFilter::changed);
    }
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("С"), this));
    l->addWidget(m_start);
    l->addWidget(new QLabel(QStringLiteral("По"), this));
    l->addWidget(m_end);
}

void PeriodFilter::setCurrentMonth(const QDate &today)
{
    // Each setDate that really changes a date emits changed, so setting a month can signal once,
    // twice or not at all.
    m_start->setDate(QDate(today.year(), today.month(), 1));
    m_end->setDate(today);
}
