#pragma once

#include <QObject>

class QMenu;
class QPushButton;

// "Печать" on the invoices tab offers the invoice's two transfer documents:
// the consignment note TORG-12 and the universal transfer document (УПД).
class InvoicePrintMenu : public QObject {
    Q_OBJECT
public:
    explicit InvoicePrintMenu(QPushButton *button);

    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void torg12Chosen();
    void updChosen();

private:
    QMenu *m_menu;
};
