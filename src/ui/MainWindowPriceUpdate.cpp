/*
 * Runs a price update from the price page's button, keeping the button disabled for the run. The
 * grid is refreshed only after an Updated result, and the current order form is redisplayed in
 * every case.
 */
#include "MainWindow.h"

#include "OrderForm.h"
#include "PricePage.h"
#include "ServicePage.h"
#include "WindowInteraction.h"
#include "core/AppError.h"
#include "price/PriceUpdate.h"

#include <QCheckBox>
#include <QPushButton>

void MainWindow::PriceUpdateButtonClick()
{
    QPushButton *button = m_price->priceUpdateButton();
    if (!button->isEnabled())
        return;  // already running: a second request changes nothing
    button->setEnabled(false);
    auto result = price::PriceUpdateResult::Failed;
    try {
        // An AppError leaves the result at Failed after its message is shown.
        result = price::PriceUpdateButtonClick(exchange(), m_service->updateCheck()->isChecked());
    } catch (const AppError &e) {
        m_interaction->showError(e.message());
    }
    button->setEnabled(true);
    if (result == price::PriceUpdateResult::Updated)
        m_price->RefreshPriceGrid();
    m_price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
}
