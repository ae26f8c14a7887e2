#pragma once

#include <QWidget>

class QDateEdit;
class QDate;

// The "С" / "По" date pair that bounds a page's list.
class PeriodFilter : public QWidget {
    Q_OBJECT
public:
    // The two pickers are named prefix + startSuffix and prefix + endSuffix.
    PeriodFilter(const QString &startName, const QString &endName, QWidget *parent = nullptr);

    QDateEdit *start() const { return m_start; }
    QDateEdit *end() const { return m_end; }
    // First day of today's month to today.
    void setCurrentMonth(const QDate &today);

Q_SIGNALS:
    void changed();

private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};
