/*
 * Connects the main window's invoices page to the rest of the window. The constructor hands the
 * page the window's interaction, builds the pricing helper from the window's database, operations
 * and pricing settings, and routes the price page's fetch button, the page's export choice and its
 * certificate request to handlers here. Export and fetch both go through `WindowOperations::run`,
 * which takes a work step that receives an `OperationContext` and a completion step that receives
 * the outcome. The "Экспорт" and "Сертификат" buttons are disabled for as long as `busyChanged`
 * reports an operation running.
 */
#include "ui/invoices/InvoicesWiring.h"

#include "exchange/ExchangeSession.h"
#include "core/Interaction.h"
#include "invoices/InvoiceFetch.h"
#include "ui/invoices/InvoiceCertificates.h"
#include "ui/invoices/InvoicePricing.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/service/PricingSettingsPanel.h"
#include "ui/service/ServicePage.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QPushButton>

#include <memory>

InvoicesWiring::InvoicesWiring(MainWindow &window, Interaction &ui, InvoicesPage *invoices)
    : QObject(&window), m_window(window), m_ui(ui), m_invoices(invoices)
{
    // This comes first so the page's questions and messages already use the window's interaction
    // by the time any of the later connections can fire.
    m_invoices->setInteraction(m_ui);
    m_pricing = new InvoicePricing(m_window.exchange().db(), m_window.interaction(), m_window.operations(), m_invoices,
                                   m_window.servicePage()->pricing(), &m_window);
    connect(m_window.pricePage()->getBillButton(), &QPushButton::clicked, this, &InvoicesWiring::GetBillButtonClick);
    connect(m_invoices, &InvoicesPage::exportChosen, this, &InvoicesWiring::exportInvoice);
    connect(m_invoices, &InvoicesPage::certificatesRequested, this, [this] {
        InvoiceCertificatesClick(*m_invoices, m_window.exchange().db(), m_window.exchange().settings(), m_ui,
                                 m_window.operations());
    });
    // "Экспорт" and "Сертификат" wait for any running operation.
    for (const QString &name : {QStringLiteral("BillExportButton"), QStringLiteral("BitBtn4")})
        if (auto *button = m_invoices->findChild<QPushButton *>(name))
            connect(&m_window.operations(), &WindowOperations::busyChanged, button,
                    [button](bool busy) { button->setEnabled(!busy); });
}

void InvoicesWiring::exportInvoice(const QString &doc, const InvoiceExportChoice &choice)
{
    // The work step and the completion step each hold a copy of this pointer, so the name the
    // export writes stays readable in the completion step.
    auto written = std::make_shared<QString>();
    m_window.operations().run(
        [doc, choice, written](OperationContext &op) {
            *written = invoices::exportInvoice(op.db, doc, choice.format, choice.chosenName, op.ui, choice.retail);
        },
        [this, written](OperationOutcome outcome) {
            // Only a run that ends as `Done` with a non-empty written name updates the final
            // status; any other outcome, or an empty name, leaves the status as it was.
            if (outcome == OperationOutcome::Done && !written->isEmpty())
                m_ui.setFinalStatus(invoiceExportedText(*written));
        });
}

void InvoicesWiring::GetBillButtonClick()
{
    PricePage *price = m_window.pricePage();
    // The completion step ignores the outcome, so the order form is shown again after both
    // successful and unsuccessful runs; `price` is captured by value when the click happens.
    m_window.operations().run([](OperationContext &op) { invoices::GetBillButtonClick(op.exchange); },
                              [price](OperationOutcome) {
                                  // The invoices tab lists the new invoices the next time it is shown.
                                  price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
                              });
}
