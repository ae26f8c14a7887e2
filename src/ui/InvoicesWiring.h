#pragma once

#include <QObject>

class Interaction;
class InvoicesPage;
class MainWindow;

// The main window's invoices: "Получить накладные" on the price page and
// the invoices page's questions.
class InvoicesWiring : public QObject {
    Q_OBJECT
public:
    InvoicesWiring(MainWindow &window, Interaction &ui, InvoicesPage *invoices);

    void GetBillButtonClick();

private:
    MainWindow &m_window;
    Interaction &m_ui;
    InvoicesPage *m_invoices;
};
