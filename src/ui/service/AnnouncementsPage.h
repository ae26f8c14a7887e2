#pragma once

#include <QWidget>

class Database;
class PeriodFilter;
class QPlainTextEdit;
class QTableView;
class ResultRowsModel;
class SessionHost;

// "Объявления" (TabSheet5): the distributor's messages of a period, unread
// ones in bold; selecting one shows its text in Memo1 and marks it read.
class AnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementsPage(QWidget *parent = nullptr);
    void setup(Database &db, SessionHost &host);

    PeriodFilter *period() const { return m_period; }
    QTableView *grid() const { return m_grid; }
    QPlainTextEdit *memo() const { return m_memo; }

    // Lists the period and sets the unread count in the title (counting
    // every date), clearing the price page's notice.
    void TabSheet5Show();
    // A click or key on the grid: the current message into Memo1, an unread
    // one marked read at once.
    void showCurrentAnnouncement();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Database *m_db = nullptr;
    SessionHost *m_host = nullptr;
    PeriodFilter *m_period;
    QTableView *m_grid;
    ResultRowsModel *m_model;
    QPlainTextEdit *m_memo;
};
