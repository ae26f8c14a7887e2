#pragma once

#include <QObject>

class Clock;
class Interaction;
class LoadOrderForm;
class MainWindow;
class OrdersPage;
class Workspace;
namespace orders {
struct QuickImportResult;
}
namespace price {
struct PriceGridLoad;
}

// Orders coming from files and the price list going out to one: "Импорт" on
// the orders page (quick import by "Формат импорта заявок"), "Импорт заказа"
// on the price page (the guided import window) and "Экспорт Прайса".
class OrderImportWiring : public QObject {
    Q_OBJECT
public:
    OrderImportWiring(MainWindow &window, Workspace &ws, const Clock &clock, Interaction &ui, OrdersPage *orders);

    void ImportOrderButtonClick();
    void LoadOrderBtnClick();
    void PriceExportButtonClick();
    LoadOrderForm *loadOrderForm() const { return m_loadOrder; }

Q_SIGNALS:
    // A spreadsheet import shows its result on the price page.
    void pricePageWanted();

private:
    // After a quick import: the report, the stamp and the order.
    // `grid`: the price grid read on the import's worker.
    void showQuickImport(const orders::QuickImportResult &result, price::PriceGridLoad &grid);

    MainWindow &m_window;
    Workspace &m_ws;
    const Clock &m_clock;
    Interaction &m_ui;
    OrdersPage *m_orders;
    LoadOrderForm *m_loadOrder;
};
