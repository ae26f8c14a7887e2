#pragma once

#include <QObject>

class Interaction;
class InvoicePricing;
class InvoicesPage;
class MainWindow;

// The main window's invoices: "Получить накладные" on the price page and
// the invoices page's questions.
class InvoicesWiring : public QObject {
    Q_OBJECT
public:
    InvoicesWiring(MainWindow &window, Interaction &ui, InvoicesPage *invoices);

    void GetBillButtonClick();
    InvoicePricing *pricing() const { return m_pricing; }

private:
    MainWindow &m_window;
    Interaction &m_ui;
    InvoicesPage *m_invoices;
    InvoicePricing *m_pricing = nullptr;
};
