/*
 * Ties the invoice check to the lines of the invoices page. The constructor puts the check panel
 * inside a collapsible section, hands that section to the page as a lines panel, and connects the
 * page's linesShown signal to refresh. Each refresh runs the check again on the page's current
 * invoice and passes its per-line results to the grid model as flags. A finding activated in the
 * panel comes back through goToLine, which selects the matching row.
 */
#include "ui/invoices/InvoiceLineChecks.h"

#include "ui/common/CollapsiblePanel.h"
#include "ui/invoices/InvoiceCheckPanel.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicesPage.h"

#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

InvoiceLineChecks::InvoiceLineChecks(InvoicesPage *page, Database &db, Settings &settings, const Clock &clock,
                                     Interaction &ui)
    : QObject(page), m_page(page), m_section(new CollapsiblePanel(QStringLiteral("Проверка накладной"), page)),
      m_panel(new InvoiceCheckPanel(db, settings, clock, ui, m_section))
{
    m_section->setObjectName(QStringLiteral("InvoiceCheckSection"));
    m_section->body()->addWidget(m_panel);
    // Folded, it gives the grid all but its header.
    m_section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Seven lines of findings, then it scrolls: the grid keeps most of a
    // 768-pixel screen.
    const int line = m_panel->tree()->fontMetrics().height() + 4;
    // Each row is allowed the font height plus 4 pixels, so a 16-pixel font gives 20 pixels per
    // row and a 160-pixel cap.
    m_panel->tree()->setMaximumHeight(line * 8);
    m_page->addLinesPanel(m_section);

    connect(m_page, &InvoicesPage::linesShown, this, &InvoiceLineChecks::refresh);
    connect(m_panel, &InvoiceCheckPanel::lineActivated, this, &InvoiceLineChecks::goToLine);
}

void InvoiceLineChecks::refresh()
{
    m_panel->showInvoice(m_page->CurrentInvoice());
    // The flags are set only after showInvoice, so the colours always come from the check just
    // run.
    m_page->model()->setLineFlags(m_panel->checks().byLine());
}

void InvoiceLineChecks::goToLine(int nline)
{
    const ResultRows &rows = m_page->model()->rows();
    const int nameColumn = rows.column(QStringLiteral("Наименование"));
    // Scans for the first row whose "nline" matches; when no row matches, the current cell and
    // focus stay as they were.
    for (int r = 0; r < int(rows.rows.size()); ++r) {
        if (rows.value(r, QStringLiteral("nline")).toInt() != nline)
            continue;
        QTableView *grid = m_page->grid();
        const QModelIndex at = m_page->model()->index(r, nameColumn);
        grid->setCurrentIndex(at);
        grid->scrollTo(at);
        grid->setFocus();
        return;
    }
}
