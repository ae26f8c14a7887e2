#include "ui/window/WindowKeys.h"

#include "ui/common/IntoGrid.h"
#include "ui/common/TabOrder.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>

namespace {

// The print button of a page, in the order a page may hold them: the first
// one shown and enabled is what Ctrl+P presses.
const char *const kPrintButtons[] = {"PrintOrderButton", "BillPrintButton"};

QPushButton *printButtonOf(QWidget *page)
{
    if (!page)
        return nullptr;
    for (const char *name : kPrintButtons)
        if (auto *b = page->findChild<QPushButton *>(QString::fromLatin1(name)); b && b->isVisibleTo(page))
            return b;
    return nullptr;
}

// Presses a button as a click would: nothing while it is disabled (an
// operation runs), its menu where it has one.
void press(QPushButton *button)
{
    if (!button || !button->isEnabled())
        return;
    if (button->menu())
        button->showMenu();
    else
        button->click();
}

}  // namespace

void BuildWindowKeys(MainWindow &window, QTabWidget *pages)
{
    PricePage *price = window.pricePage();
    QAction *fileEntry = window.menuBar()->actions().value(0);
    QMenu *file = fileEntry ? fileEntry->menu() : nullptr;
    QAction *exit = window.findChild<QAction *>(QStringLiteral("N2"));

    auto *update = new QAction(QStringLiteral("Обновить прайс"), &window);
    update->setObjectName(QStringLiteral("PriceUpdateAction"));
    update->setShortcut(QKeySequence(Qt::Key_F5));
    QObject::connect(update, &QAction::triggered, &window, [price] { press(price->priceUpdateButton()); });

    auto *print = new QAction(QStringLiteral("Печать"), &window);
    print->setObjectName(QStringLiteral("PrintAction"));
    print->setShortcut(QKeySequence::Print);
    QObject::connect(print, &QAction::triggered, &window, [pages] { press(printButtonOf(pages->currentWidget())); });
    // Enabled where the page has a document to print.
    if (file)
        QObject::connect(file, &QMenu::aboutToShow, print, [print, pages] {
            QPushButton *b = printButtonOf(pages->currentWidget());
            print->setEnabled(b && b->isEnabled());
        });
    QObject::connect(pages, &QTabWidget::currentChanged, print, [print] { print->setEnabled(true); });

    if (file && exit) {
        exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        file->insertAction(exit, update);
        file->insertAction(exit, print);
        file->insertSeparator(exit);
    } else {
        window.addAction(update);
        window.addAction(print);
    }
    if (QAction *help = window.findChild<QAction *>(QStringLiteral("N4")))
        help->setShortcut(QKeySequence::HelpContents);

    // The order window is a dialog of its own: its "Печать" under the same key.
    OrderForm *order = price->orderForm();
    auto *orderPrint = new QShortcut(QKeySequence::Print, order);
    QObject::connect(orderPrint, &QShortcut::activated, order,
                     [order] { press(order->findChild<QPushButton *>(QStringLiteral("OrderNowPrintButton"))); });

    if (auto *filter = price->findChild<QLineEdit *>(QStringLiteral("FiltrEdit")))
        LeadIntoGrid(filter, price->grid());

    for (int i = 0; i < pages->count(); ++i)
        KeepTopDownTabOrder(pages->widget(i));
}
