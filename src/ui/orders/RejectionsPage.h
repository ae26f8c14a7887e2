#pragma once

#include <QWidget>

class Database;
class Interaction;
class PeriodFilter;
class QTableView;
class ResultRowsModel;

// "Отказы по заказам": the documents with rejections of a period, and on a
// double click the rejected items of one document.
class RejectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit RejectionsPage(QWidget *parent = nullptr);
    void setup(Database &db, Interaction &ui);

    PeriodFilter *period() const { return m_period; }
    QTableView *grid() const { return m_grid; }
    ResultRowsModel *model() const { return m_model; }
    bool itemMode() const { return m_itemMode; }

    void TabSheet6Show();
    void RejectionTableEhDblClick();
    void RejectBackButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();

    Database *m_db = nullptr;
    Interaction *m_ui = nullptr;
    bool m_itemMode = false;
    QString m_document;
    PeriodFilter *m_period;
    QTableView *m_grid;
    ResultRowsModel *m_model;
};
