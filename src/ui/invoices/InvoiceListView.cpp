/*
 * Shows the invoices of the period filter's two dates in the shared grid and acts on the invoice
 * under the cursor. show reads the list and makes the first row current. currentDocument and
 * deleteCurrent both read the "Документ" value of the current row, and a successful delete reads
 * the list again through show.
 */
#include "ui/invoices/InvoiceListView.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "invoices/InvoiceBrowser.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoiceGridView.h"

#include <QDateEdit>
#include <QTableView>

InvoiceListView::InvoiceListView(Database &db, InvoiceGridView &grid, const PeriodFilter &period)
    : m_db(db), m_grid(grid), m_period(period)
{
}

void InvoiceListView::show(Interaction &ui)
{
    try {
        m_grid.showRows(invoices::InvoiceList(m_db, m_period.start()->date(), m_period.end()->date()), {}, false,
                        invoices::InvoiceListLayout());
    } catch (const AppError &e) {
        m_grid.clear(false);
        ui.showError(e.message());
    }
    if (m_grid.model()->rowCount() > 0)
        m_grid.setCurrent(0, QStringLiteral("Поставщик"));
}

QString InvoiceListView::currentDocument() const
{
    const QModelIndex current = m_grid.table()->currentIndex();
    if (!current.isValid())
        return {};
    return m_grid.rows().value(current.row(), QStringLiteral("Документ")).toString();
}

bool InvoiceListView::deleteCurrent(Interaction &ui)
{
    const QModelIndex current = m_grid.table()->currentIndex();
    // There is no question and no database call when no cell is current or the row's "Документ" is
    // null.
    if (!current.isValid() || m_grid.rows().value(current.row(), QStringLiteral("Документ")).isNull())
        return false;
    try {
        // A false result from DeleteInvoice, for example a declined question, leaves the list as
        // it is.
        if (invoices::DeleteInvoice(m_db, ui, currentDocument())) {
            show(ui);
            return true;
        }
    } catch (const AppError &e) {
        ui.showError(e.message());
    }
    return false;
}
