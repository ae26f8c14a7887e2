#pragma once

#include "documents/Report.h"

#include <QObject>
#include <functional>

class Clock;
class Database;
class Interaction;
class OrderForm;
class OrdersPage;
class Settings;

// "Печать" of the order window (the current order) and of the history tab
// (the sent order under the cursor).
class OrderPrinting : public QObject {
    Q_OBJECT
public:
    OrderPrinting(OrderForm *orderNow, OrdersPage *history, Database &db, Settings &settings, const Clock &clock,
                  Interaction &ui, QObject *parent);

    void OrderNowPrintButtonClick();
    void PrintOrderButtonClick();

    std::function<void(const documents::Document &)> preview;

private:
    OrdersPage *m_history;
    Database &m_db;
    Settings &m_settings;
    const Clock &m_clock;
    Interaction &m_ui;
};
