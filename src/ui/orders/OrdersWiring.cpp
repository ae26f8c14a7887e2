/*
 * Connects the price page's send and rejection buttons, the orders page and the rejections page to
 * the window's operation runner, and builds the background status poller with its inbox. Each
 * exchange runs as an operation with two lambdas: one does the work on the operation's context,
 * and the other, given the outcome, updates the widgets afterwards. The two share results through
 * a heap flag. The busy state of the operations disables the orders page's resend button and holds
 * the inbox's imports. The workspace's other-users hooks pause and resume the poller.
 */
#include "ui/orders/OrdersWiring.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "exchange/ExchangeSession.h"
#include "orders/OrderHistory.h"
#include "orders/OrderSending.h"
#include "poller/PollerInbox.h"
#include "poller/StatusPoller.h"
#include "rejections/RejectionFetch.h"
#include "startup/Workspace.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrdersPage.h"
#include "ui/orders/RejectionsPage.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>

OrdersWiring::OrdersWiring(MainWindow &window, Workspace &ws, Interaction &ui, OrdersPage *orders,
                           RejectionsPage *rejections)
    : QObject(&window), m_window(window), m_ws(ws), m_ui(ui), m_orders(orders), m_rejections(rejections)
{
    PricePage *price = m_window.pricePage();
    // Re-sending is an exchange: it runs on the worker like any other.
    m_orders->setup(m_ws.db(), m_ui, nullptr);
    connect(m_orders, &OrdersPage::resendRequested, this, &OrdersWiring::ReSendOrder);
    // The button is found by object name. If the page has no child by that name, nothing disables
    // re-sending while an operation runs.
    if (auto *resend = m_orders->findChild<QPushButton *>(QStringLiteral("ReSendOrderButton")))
        connect(&m_window.operations(), &WindowOperations::busyChanged, resend,
                [resend](bool busy) { resend->setEnabled(!busy); });
    m_rejections->setup(m_ws.db(), m_ui);
    connect(price->sendOrderButton(), &QPushButton::clicked, this, &OrdersWiring::SendOrderButtonClick);
    connect(price->getRejectionButton(), &QPushButton::clicked, this, &OrdersWiring::GetRejectionButtonClick);
    // The form is opened modally with exec, so the price grid is refreshed only after the user
    // closes the form.
    connect(m_orders, &OrdersPage::orderMovedBack, this, [price] {
        price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
        price->orderForm()->exec();
        price->RefreshPriceGrid();
    });
    connect(m_orders, &OrdersPage::priceGridRefreshRequested, price, &PricePage::RefreshPriceGrid);
    buildPoller();
}

void OrdersWiring::SendOrderButtonClick()
{
    PricePage *price = m_window.pricePage();
    const auto moreInfo = price->moreInfo();
    // The work lambda and the completion lambda are separate copies, so the result travels through
    // this shared flag. moreInfo is read here, before the run, so the work lambda holds only the
    // copied value.
    auto sent = std::make_shared<bool>(false);
    m_window.operations().run(
        [moreInfo, sent](OperationContext &op) {
            *sent = orders::SendOrderButtonClick(op.exchange, moreInfo).result == orders::SendOutcome::Sent;
        },
        [price, sent](OperationOutcome) {
            // The extra info is cleared only when the send reported Sent. The current order is
            // shown again whatever the outcome, failure included.
            if (*sent)
                price->setMoreInfo({});
            price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
        });
}

void OrdersWiring::ReSendOrder(int number)
{
    auto sent = std::make_shared<bool>(false);
    // QPointer turns null if the page is destroyed before the operation ends. The completion then
    // does nothing.
    const QPointer<OrdersPage> page(m_orders);
    m_window.operations().run(
        [number, sent](OperationContext &op) { *sent = orders::ReSendOrderButtonClick(op.exchange, number); },
        [page, sent](OperationOutcome) {
            // BackOrderButtonClick runs only when the page still exists and the re-send returned
            // true.
            if (page && *sent)
                page->BackOrderButtonClick();
        });
}

void OrdersWiring::GetRejectionButtonClick()
{
    // Whatever the fetch's outcome, the completion shows the current order again and reloads the
    // rejections list if it is visible.
    m_window.operations().run([](OperationContext &op) { rejections::GetRejectionButtonClick(op.exchange); },
                              [this](OperationOutcome) { refreshAfterImport(); });
}

void OrdersWiring::refreshAfterImport()
{
    m_window.pricePage()->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
    // A hidden rejections page is left alone, because its showEvent reloads it when it appears.
    if (m_rejections->isVisible())
        m_rejections->TabSheet6Show();
}

void OrdersWiring::buildPoller()
{
    // The inbox and the poller are children of this object, so they are destroyed with it.
    m_inbox = new PollerInbox(m_ws.db(), m_ws.dataDir(), m_ui, this);
    // An operation writes on its own connection: imports wait for its end.
    connect(&m_window.operations(), &WindowOperations::busyChanged, m_inbox, &PollerInbox::setHeld);
    // The poller gets a function, not a snapshot. Each call reads the settings, database, data
    // directory and address field as they are at that moment.
    m_poller = new StatusPoller(
        [this] {
            return PollerSnapshot::take(m_ws.settings(), m_ws.db(), m_ws.dataDir(),
                                        m_window.exchange().sftpAddressField);
        },
        *m_inbox, this);
    connect(m_poller, &StatusPoller::rejectionsFound, this, [this] {
        m_window.pricePage()->rejectionsNotice()->setText(QStringLiteral("У Вас есть отказы по заказам!"));
    });
    connect(m_poller, &StatusPoller::versionOffered, this, [this](const QString &version) {
        // The offered version is kept for offeredVersion(). The title is rebuilt from the window's
        // current title on each offer.
        m_offeredVersion = version;
        m_window.setWindowTitle(TitleWithVersionNotice(m_window.windowTitle(), version));
    });
    connect(m_inbox, &PollerInbox::imported, this, &OrdersWiring::refreshAfterImport);
    connect(&m_window, &MainWindow::pollerTick, m_poller, &StatusPoller::tick);
    // Maintenance of base.abs stops the poller and waits for its run first.
    const QPointer<StatusPoller> poller(m_poller);
    // If the poller is already destroyed when a hook is called, the QPointer is null and the hook
    // does nothing.
    m_ws.setOtherUsers(
        [poller] {
            if (poller)
                poller->pause();
        },
        [poller] {
            if (poller)
                poller->resume();
        });
}
