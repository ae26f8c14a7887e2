/*
 * Runs the price update as a window operation. The worker downloads the update and, when the price
 * was updated, also reads the new rows into a grid load prepared beforehand. The completion
 * handler, back on the window's side, shows those rows, shows order "0" in the order form and,
 * when asked, starts the program update.
 */
#include "ui/window/MainWindow.h"

#include "price/PriceGridLoad.h"
#include "price/PriceUpdate.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/service/ServicePage.h"
#include "ui/window/WindowOperations.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>

void MainWindow::PriceUpdateButtonClick()
{
    const bool checkUpdate = m_service->updateCheck()->isChecked();
    // Both lambdas share the result. It starts as Failed, so a run that never assigns it shows no
    // new grid and starts no program update.
    auto result = std::make_shared<price::PriceUpdateResult>(price::PriceUpdateResult::Failed);
    // The new list is read into the grid's next rows on the worker too: on
    // this thread only their hand-over is left.
    auto grid = std::make_shared<price::PriceGridLoad>(m_price->prepareGridLoad());
    m_operations->run(
        [checkUpdate, result, grid](OperationContext &op) {
            *result = price::PriceUpdateButtonClick(op.exchange, checkUpdate);
            if (*result == price::PriceUpdateResult::Updated)
                grid->load(op.db);
        },
        [this, result, grid](OperationOutcome) {
            if (*result == price::PriceUpdateResult::Updated)
                m_price->showPriceGrid(*grid);
            // This runs whatever the outcome, including a failed update.
            m_price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
            if (*result == price::PriceUpdateResult::UpdateRequested)
                ProgrammUpdateButtonClick();
        });
}
