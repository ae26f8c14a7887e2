#include "ui/window/MainWindow.h"

#include "price/PriceUpdate.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/service/ServicePage.h"
#include "ui/window/OperationEdge.h"

#include <QCheckBox>
#include <QPushButton>

void MainWindow::PriceUpdateButtonClick()
{
    auto result = price::PriceUpdateResult::Failed;
    const bool ran = RunWindowOperation(m_price->priceUpdateButton(), *m_interaction, [this, &result] {
        result = price::PriceUpdateButtonClick(exchange(), m_service->updateCheck()->isChecked());
        if (result == price::PriceUpdateResult::Updated)
            m_price->RefreshPriceGrid();
    });
    if (ran)
        m_price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
    if (result == price::PriceUpdateResult::UpdateRequested)
        ProgrammUpdateButtonClick();
}
