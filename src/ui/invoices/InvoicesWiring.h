#pragma once

#include <QObject>

struct InvoiceExportChoice;
class Interaction;
class InvoicePricing;
class InvoicesPage;
class MainWindow;

// The main window's invoices: "Получить накладные" on the price page and
// the invoices page's questions; its "Экспорт" writes the file off the
// window's thread.
class InvoicesWiring : public QObject {
    Q_OBJECT
public:
    InvoicesWiring(MainWindow &window, Interaction &ui, InvoicesPage *invoices);

    void GetBillButtonClick();
    InvoicePricing *pricing() const { return m_pricing; }
    void exportInvoice(const QString &doc, const InvoiceExportChoice &choice);

private:
    MainWindow &m_window;
    Interaction &m_ui;
    InvoicesPage *m_invoices;
    InvoicePricing *m_pricing = nullptr;
};
