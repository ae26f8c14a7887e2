#include "ui/window/GridColumnsWiring.h"

#include "settings/Settings.h"
#include "ui/common/ColumnWidths.h"
#include "ui/invoices/InvoiceGridView.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/orders/OrdersPage.h"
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
          Single{"announcementGridEh", cfg::ColumnsAnnouncements}, Single{"DBGridEh1", cfg::ColumnsContractors},
          Single{"ArhiveGrid", cfg::ColumnsPriceArchive}})
        attach(grid(window, g.grid), settings, [k = &g.key] { return k; });

    // Grids that show a list and, opened, the lines of one of its entries.
    if (auto *orders = window.findChild<OrdersPage *>())
        attach(grid(window, "ZakazyTableEh"), settings,
               [orders] { return orders->linesMode() ? &cfg::ColumnsOrderLines : &cfg::ColumnsOrdersHistory; });
    InvoiceGridView *invoices = window.invoicesPage()->findChild<InvoiceGridView *>();
    if (invoices)
        attach(invoices->table(), settings,
               [invoices] { return invoices->linesShown() ? &cfg::ColumnsInvoiceLines : &cfg::ColumnsInvoiceList; });
    if (QTableView *rejections = grid(window, "RejectionTableEh"))
        attach(rejections, settings, [rejections] {
            return rejections->model()->columnCount() > 3 ? &cfg::ColumnsRejectionItems
                                                          : &cfg::ColumnsRejectionDocuments;
        });
}
