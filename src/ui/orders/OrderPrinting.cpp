/*
 * Connects the "Печать" signals of the order dialog and the orders page to document builders, and
 * hands each built document to the preview callback. The current order is read with today's date
 * from the clock. The sent order is read by the number under the history grid's cursor. An
 * AppError from reading or building is shown as an error message instead of a preview.
 */
#include "ui/orders/OrderPrinting.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Interaction.h"
#include "documents/OrderPrintouts.h"
#include "ui/common/DocumentPreview.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrdersPage.h"

#include <QTableView>

OrderPrinting::OrderPrinting(OrderForm *orderNow, OrdersPage *history, Database &db, Settings &settings,
                             const Clock &clock, Interaction &ui, QObject *parent)
    : QObject(parent), m_history(history), m_db(db), m_settings(settings), m_clock(clock), m_ui(ui)
{
    // preview is a public member, so it can be replaced; by default it opens over the order
    // dialog's top-level window.
    preview = [this, orderNow](const documents::Document &doc) {
        ShowDocumentPreview(doc, m_settings, m_ui, orderNow->window());
    };
    connect(orderNow, &OrderForm::printRequested, this, &OrderPrinting::OrderNowPrintButtonClick);
    connect(history, &OrdersPage::printRequested, this, &OrderPrinting::PrintOrderButtonClick);
}

void OrderPrinting::OrderNowPrintButtonClick()
{
    try {
        const documents::CurrentOrderPrint order = documents::readCurrentOrder(m_db, m_clock.today());
        // An empty current order opens no preview and shows no message.
        if (order.lines.isEmpty())
            return;
        preview(documents::buildCurrentOrder(order));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}

void OrderPrinting::PrintOrderButtonClick()
{
    const QModelIndex current = m_history->grid()->currentIndex();
    // The order number is the "№" cell of the history row under the cursor, read as an int.
    const int number =
        m_history->model()->rows().value(current.isValid() ? current.row() : -1, QStringLiteral("№")).toInt();
    try {
        preview(documents::buildSentOrder(documents::readSentOrder(m_db, number)));
    } catch (const AppError &e) {
        m_ui.showError(e.message());
    }
}
