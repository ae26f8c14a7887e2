#include "ui/invoices/InvoicePrintMenu.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

InvoicePrintMenu::InvoicePrintMenu(QPushButton *button) : QObject(button), m_menu(new QMenu(button))
{
    m_menu->setObjectName(QStringLiteral("BillPrintMenu"));
    QAction *torg12 = m_menu->addAction(QStringLiteral("Товарная накладная (ТОРГ-12)"));
    torg12->setObjectName(QStringLiteral("BillPrintTorg12Action"));
    QAction *upd = m_menu->addAction(QStringLiteral("Универсальный передаточный документ (УПД)"));
    upd->setObjectName(QStringLiteral("BillPrintUpdAction"));
    connect(torg12, &QAction::triggered, this, &InvoicePrintMenu::torg12Chosen);
    connect(upd, &QAction::triggered, this, &InvoicePrintMenu::updChosen);
    // A menu that does not wait for its choice, so that the window goes on
    // (QPushButton::setMenu would hold the press until a choice is made).
    connect(button, &QPushButton::clicked, m_menu,
            [this, button] { m_menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
}
