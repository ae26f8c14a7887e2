#pragma once

#include <QObject>

class Interaction;
class MainWindow;
class OrdersPage;
class PollerInbox;
class RejectionsPage;
class StatusPoller;
class Workspace;

// The main window's ordering loop: "Отправить заказ" and "Отказы" on the
// price page, the order history and rejections pages, and Timer2's
// background status poller with its notices (Label12, the title).
class OrdersWiring : public QObject {
    Q_OBJECT
public:
    OrdersWiring(MainWindow &window, Workspace &ws, Interaction &ui, OrdersPage *orders, RejectionsPage *rejections);

    void SendOrderButtonClick();
    void GetRejectionButtonClick();
    // "Отправить" on the orders tab: a sent order once more.
    void ReSendOrder(int number);
    StatusPoller *poller() const { return m_poller; }
    // OfferedVersion: the version the server offered last.
    const QString &offeredVersion() const { return m_offeredVersion; }

private:
    void buildPoller();
    void refreshAfterImport();

    MainWindow &m_window;
    Workspace &m_ws;
    Interaction &m_ui;
    OrdersPage *m_orders;
    RejectionsPage *m_rejections;
    PollerInbox *m_inbox = nullptr;
    StatusPoller *m_poller = nullptr;
    QString m_offeredVersion;
};
