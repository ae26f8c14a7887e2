#include "ui/window/MainWindow.h"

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
    auto result = std::make_shared<price::PriceUpdateResult>(price::PriceUpdateResult::Failed);
    m_operations->run([checkUpdate, result](
                          OperationContext &op) { *result = price::PriceUpdateButtonClick(op.exchange, checkUpdate); },
                      [this, result](OperationOutcome) {
                          // The grid and the order form read the new list on this thread.
                          if (*result == price::PriceUpdateResult::Updated)
                              m_price->RefreshPriceGrid();
                          m_price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
                          if (*result == price::PriceUpdateResult::UpdateRequested)
                              ProgrammUpdateButtonClick();
                      });
}
