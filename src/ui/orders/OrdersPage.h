#pragma once

#include <QWidget>

class Database;
class ExchangeSession;
class GridFooter;
class Interaction;
class PeriodFilter;
class QPushButton;
class QTableView;
class ResultRowsModel;

// "Заказы": the history of sent orders, listed for a period; an order's
// lines open on a double click or Enter.
class OrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit OrdersPage(QWidget *parent = nullptr);
    // What the page works with. Re-sending runs on `session` here; without
    // one it is asked for through resendRequested (the window runs it on
    // its worker).
    void setup(Database &db, Interaction &ui, ExchangeSession *session);

    PeriodFilter *period() const { return m_period; }
    QTableView *grid() const { return m_grid; }
    ResultRowsModel *model() const { return m_model; }
    GridFooter *footer() const { return m_footer; }
    bool linesMode() const { return m_linesMode; }

    void ShowOrderList();
    void ZakazyTableEhDblClick();
    void ReSendOrderButtonClick();
    void ChangeOrderButtonClick();
    void DeleteOrderButtonClick();
    void BackOrderButtonClick();
    // "Импорт" is offered once something serves importRequested.
    void setImportEnabled(bool on);

Q_SIGNALS:
    // "Изменить" moved an order back: show the current order, refresh the price grid.
    void orderMovedBack();
    // "Изменить" answered No: the price grid is refreshed all the same.
    void priceGridRefreshRequested();
    // "Импорт": an order from a file.
    void importRequested();
    // "Печать": the sent order under the cursor.
    void printRequested();
    // "Отправить" on order `number`, for whoever runs the exchange; on
    // success it calls BackOrderButtonClick.
    void resendRequested(int number);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "№" of the current row, or 0 when there is none.
    int currentNumber() const;
    void fitColumns();
    // "Печать" is offered while the current row is an order.
    void updatePrintButton();
    QString footerText(int column) const;

    Database *m_db = nullptr;
    Interaction *m_ui = nullptr;
    ExchangeSession *m_session = nullptr;
    bool m_linesMode = false;
    PeriodFilter *m_period;
    QTableView *m_grid;
    ResultRowsModel *m_model;
    QPushButton *m_import = nullptr;
    QPushButton *m_print = nullptr;
    GridFooter *m_footer;
};
