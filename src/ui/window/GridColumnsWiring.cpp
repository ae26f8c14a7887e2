#include "ui/window/GridColumnsWiring.h"

#include "settings/Settings.h"
#include "ui/common/ColumnWidths.h"
#include "ui/invoices/InvoiceGridView.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/orders/LoadOrderForm.h"
#include "ui/orders/OrdersPage.h"
#include "ui/service/ClientInfoForm.h"
#include "ui/window/MainWindow.h"

#include <QTableView>

namespace {

QTableView *grid(MainWindow &window, const char *name)
{
    return window.findChild<QTableView *>(QString::fromLatin1(name));
}

void attach(QTableView *view, Settings &settings, ColumnWidths::KeyOf keyOf)
{
    if (view && !ColumnWidths::of(view))
        new ColumnWidths(view, &settings, std::move(keyOf));  // owned by the view
}

}  // namespace

void AttachColumnWidths(MainWindow &window, Settings &settings)
{
    struct Single {
        const char *grid;
        const SettingKey &key;
    };
    for (const Single &g :
         {Single{"PriceTableEh", cfg::ColumnsPriceGrid}, Single{"ZakazNowEh", cfg::ColumnsOrderGrid},
          Single{"announcementGridEh", cfg::ColumnsAnnouncements}, Single{"ArhiveGrid", cfg::ColumnsPriceArchive}})
        attach(grid(window, g.grid), settings, [k = &g.key] { return k; });
    // By its dialog: the order import has a "DBGridEh1" of its own.
    if (ClientInfoForm *contractors = window.clientInfoForm())
        attach(contractors->grid(), settings, [] { return &cfg::ColumnsContractors; });

    // Grids that show a list and, opened, the lines of one of its entries.
    if (auto *orders = window.findChild<OrdersPage *>())
        attach(grid(window, "ZakazyTableEh"), settings,
               [orders] { return orders->linesMode() ? &cfg::ColumnsOrderLines : &cfg::ColumnsOrdersHistory; });
    InvoiceGridView *invoices = window.invoicesPage()->findChild<InvoiceGridView *>();
    if (invoices)
        attach(invoices->table(), settings,
               [invoices] { return invoices->linesShown() ? &cfg::ColumnsInvoiceLines : &cfg::ColumnsInvoiceList; });
    // The order import's lists change with every file: their widths are
    // kept while the window runs, not across restarts.
    if (auto *import = window.findChild<LoadOrderForm *>())
        for (QTableView *list : {import->readyGrid(), import->choicesGrid(), import->candidatesGrid(),
                                 import->rejectsGrid(), import->noBarCodeGrid()})
            attach(list, settings, [] { return nullptr; });
    if (QTableView *rejections = grid(window, "RejectionTableEh"))
        attach(rejections, settings, [rejections] {
            return rejections->model()->columnCount() > 3 ? &cfg::ColumnsRejectionItems
                                                          : &cfg::ColumnsRejectionDocuments;
        });
}
