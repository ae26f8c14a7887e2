/*
 * Connects the price page's send-order and rejections buttons, the orders page's signals and a
 * status poller to the main window. Both button handlers run their work through withButtonDisabled
 * and then redisplay the current order. Rejection imports, from the button or from the poller, end
 * in refreshAfterImport. The constructor builds the poller, which ticks on the main window's
 * pollerTick. It reports back through hooks that set the rejections notice, put an offered version
 * in the window title and import rejection files.
 */
#include "OrdersWiring.h"

#include "ButtonGuard.h"
#include "MainWindow.h"
#include "OrderForm.h"
#include "OrdersPage.h"
#include "PricePage.h"
#include "RejectionsPage.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "exchange/ExchangeSession.h"
#include "exchange/StatusPoller.h"
#include "orders/OrderSending.h"
#include "rejections/RejectionFetch.h"
#include "rejections/RejectionImport.h"
#include "startup/Workspace.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The poller's imports run on this thread but must never open a dialog:
// whatever they would say goes to the status line.
class StatusLineInteraction : public SilentInteraction {
public:
    explicit StatusLineInteraction(Interaction &window) : m_window(window) {}
    void setStatus(const QString &text) override { m_window.setStatus(text); }
    void setProgress(int maximum, int position) override { m_window.setProgress(maximum, position); }
    // Messages and errors both become status text, so the latest one overwrites the earlier.
    void showMessage(const QString &text) override { m_window.setStatus(text); }
    void showError(const QString &text) override { m_window.setStatus(text); }

private:
    Interaction &m_window;
};

}  // namespace

OrdersWiring::OrdersWiring(MainWindow &window, Workspace &ws, Interaction &ui, OrdersPage *orders,
                           RejectionsPage *rejections)
    : QObject(&window), m_window(window), m_ws(ws), m_ui(ui), m_orders(orders), m_rejections(rejections)
{
    PricePage *price = m_window.pricePage();
    m_orders->setup(m_ws.db(), m_ui, &m_window.exchange());
    m_rejections->setup(m_ws.db(), m_ui);
    connect(price->sendOrderButton(), &QPushButton::clicked, this, &OrdersWiring::SendOrderButtonClick);
    connect(price->getRejectionButton(), &QPushButton::clicked, this, &OrdersWiring::GetRejectionButtonClick);
    // After an order is moved back, the current order form is shown with exec, and the price grid
    // is refreshed once exec returns.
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
    withButtonDisabled(price->sendOrderButton(), m_ui, [&] {
        const orders::SendOutcome out = orders::SendOrderButtonClick(m_window.exchange(), price->moreInfo());
        // The memo is cleared only after a Sent result, and only if a child named MoreInfoMemo
        // exists.
        if (out.result == orders::SendOutcome::Sent) {
            if (auto *memo = price->findChild<QPlainTextEdit *>(QStringLiteral("MoreInfoMemo")))
                memo->clear();
        }
    });
    // Runs after the guarded call whatever its outcome.
    price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
}

void OrdersWiring::GetRejectionButtonClick()
{
    withButtonDisabled(m_window.pricePage()->getRejectionButton(), m_ui,
                       [&] { rejections::GetRejectionButtonClick(m_window.exchange()); });
    refreshAfterImport();
}

void OrdersWiring::refreshAfterImport()
{
    m_window.pricePage()->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
    // The rejections grid is reloaded only when its page is visible.
    if (m_rejections->isVisible())
        m_rejections->TabSheet6Show();
}

bool OrdersWiring::importRejectionFile(const QString &path)
{
    // Wraps the window's interaction so that anything the import says goes to the status line.
    StatusLineInteraction ui(m_ui);
    try {
        rejections::ImportRejectionFile(m_ws.db(), path, ui);
    } catch (const AppError &e) {
        // Resets the progress bar before the error text replaces the status.
        ui.setProgress(0, 0);
        ui.showError(e.message());
        return false;  // the file stays in the poller's folder
    }
    refreshAfterImport();
    return true;
}

void OrdersWiring::buildPoller()
{
    PollerHooks hooks;
    hooks.notifyRejections = [this] {
        m_window.pricePage()->rejectionsNotice()->setText(QStringLiteral("У Вас есть отказы по заказам!"));
    };
    hooks.notifyNewVersion = [this](const QString &version) {
        // The offered version is kept in m_offeredVersion as well as shown in the title.
        m_offeredVersion = version;
        m_window.setWindowTitle(TitleWithVersionNotice(m_window.windowTitle(), version));
    };
    hooks.importRejectionFile = [this](const QString &path) { return importRejectionFile(path); };
    m_poller = new StatusPoller(
        [this] {
            return PollerSnapshot::take(m_ws.settings(), m_ws.db(), m_ws.dataDir(), m_window.exchange().sftpAddressField);
        },
        hooks, this);
    connect(&m_window, &MainWindow::pollerTick, m_poller, &StatusPoller::tick);
}
