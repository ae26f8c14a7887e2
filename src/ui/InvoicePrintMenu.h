#pragma once

#include <QObject>

class InvoiceDocuments;
class QMenu;
class QPushButton;

// "Печать" on the invoices tab offers the invoice's two transfer documents:
// the consignment note TORG-12 and the universal transfer document (УПД).
class InvoicePrintMenu : public QObject {
    Q_OBJECT
public:
    InvoicePrintMenu(QPushButton *button, InvoiceDocuments *documents);

    QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu;
};
