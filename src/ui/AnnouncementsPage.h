/*
 * Declares the announcements page widget, which exposes its period filter to callers.
 */
#pragma once

#include <QWidget>

class PeriodFilter;
class QTableView;

// "Объявления": the distributor's messages.
class AnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementsPage(QWidget *parent = nullptr);
    PeriodFilter *period() const { return m_period; }

private:
    PeriodFilter *m_period;
    QTableView *m_grid;
};
