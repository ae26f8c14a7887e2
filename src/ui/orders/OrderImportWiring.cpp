#include "ui/orders/OrderImportWiring.h"

#include "core/Interaction.h"
#include "exchange/ExchangeSession.h"
#include "export/PriceExport.h"
#include "orders/QuickImport.h"
#include "settings/PathKeys.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "ui/common/SaveFolders.h"
#include "ui/orders/LoadOrderForm.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrdersPage.h"
#include "ui/orders/QuickImportResultDialog.h"
#include "ui/price/PricePage.h"
#include "ui/service/ServicePage.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <memory>

OrderImportWiring::OrderImportWiring(MainWindow &window, Workspace &ws, const Clock &clock, Interaction &ui,
                                     OrdersPage *orders)
    : QObject(&window), m_window(window), m_ws(ws), m_clock(clock), m_ui(ui), m_orders(orders),
      m_loadOrder(new LoadOrderForm(ws.db(), ws.settings(), clock, &window))
{
    orders->setImportEnabled(true);
    connect(orders, &OrdersPage::importRequested, this, &OrderImportWiring::ImportOrderButtonClick);
    PricePage *price = window.pricePage();
    connect(price, &PricePage::orderImportRequested, this, &OrderImportWiring::LoadOrderBtnClick);
    connect(price, &PricePage::priceExportRequested, this, &OrderImportWiring::PriceExportButtonClick);
    connect(m_loadOrder, &LoadOrderForm::loadedIntoCurrentOrder, this, [price] {
        price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
        price->orderForm()->show();
    });
    // The import and the export wait for any running operation.
    for (QPushButton *button : {orders->findChild<QPushButton *>(QStringLiteral("ImportOrderButton")),
                                price->findChild<QPushButton *>(QStringLiteral("PriceExportButton"))})
        if (button)
            connect(&window.operations(), &WindowOperations::busyChanged, button,
                    [button](bool busy) { button->setEnabled(!busy); });
}

void OrderImportWiring::ImportOrderButtonClick()
{
    const auto type = orders::ImportType(m_window.servicePage()->importType()->currentIndex());
    // The format chosen only sets the dialog's filter: the file's content
    // decides how it is read.
    const QString path = m_ui.chooseOpenFile(QStringLiteral("Импорт заявки"), orders::importFileFilter(type));
    if (path.isEmpty())
        return;
    if (type == orders::ImportType::Excel)
        Q_EMIT pricePageWanted();
    auto imported = std::make_shared<orders::QuickImportResult>();
    // The price grid shown after the import is read on the worker as well.
    auto grid = std::make_shared<price::PriceGridLoad>(m_window.pricePage()->prepareGridLoad());
    m_window.operations().run(
        [path, imported, grid](OperationContext &op) {
            *imported = orders::quickImport(op.db, path, op.exchange.clock(), op.ui);
            if (!imported->added.isEmpty())
                grid->load(op.db);
        },
        [this, imported, grid](OperationOutcome outcome) {
            // A failure or a stop has changed nothing: the order and the file are as they were.
            if (outcome == OperationOutcome::Done)
                showQuickImport(*imported, *grid);
        });
}

void OrderImportWiring::showQuickImport(const orders::QuickImportResult &result, price::PriceGridLoad &grid)
{
    PricePage *price = m_window.pricePage();
    QuickImportResultDialog report(result, m_ui, &m_window);
    if (result.added.isEmpty()) {  // nothing changed; the file is kept
        report.exec();
        return;
    }
    const QString stamp = QStringLiteral("Импорт от %1 в %2").arg(result.date, result.time);
    // The text format notes the import in the memo that travels with the
    // order; the spreadsheet import in the goods description panel.
    if (result.format == orders::ImportType::Text)
        price->setMoreInfo(stamp);
    else
        price->setGoodsDescription(stamp);
    price->orderForm()->ShowCurrentOrder(QStringLiteral("0"));
    report.exec();
    price->orderForm()->open();
    price->showPriceGrid(grid);
}

void OrderImportWiring::LoadOrderBtnClick()
{
    m_loadOrder->show();
    m_loadOrder->raise();
    m_loadOrder->activateWindow();
}

void OrderImportWiring::PriceExportButtonClick()
{
    // The dialog reports the filter chosen, which the Interaction does not
    // carry: the format follows the filter, the name is taken as typed.
    QFileDialog dialog(&m_window, QStringLiteral("Экспорт Прайса"));
    dialog.setObjectName(QStringLiteral("PriceExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(price::priceExportFilter().split(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDirectory(savefolders::startPath(m_ws.settings(), cfg::PathPriceExport));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return;
    savefolders::remember(m_ws.settings(), cfg::PathPriceExport, dialog.selectedFiles().first());
    const price::PriceExportFormat format = price::priceExportFormatOfFilter(dialog.selectedNameFilter());
    const QString chosen = dialog.selectedFiles().first();
    auto written = std::make_shared<QString>();
    m_window.operations().run(
        [format, chosen, written](OperationContext &op) {
            *written = price::exportPrice(op.db, format, chosen, op.ui);
        },
        [this, written](OperationOutcome outcome) {
            if (outcome == OperationOutcome::Done && !written->isEmpty())
                m_ui.setFinalStatus(QStringLiteral("Прайс выгружен в файл %1").arg(*written));
        });
}
