/*
 * Connects the invoices page's three print buttons to document builders: the Torg12 bill, the
 * pricing sheet and the price tags. Each handler reads the current row's invoice number and date
 * through currentInvoice. print() then runs the build, shows an AppError instead of a preview, and
 * passes a built document to the preview callback set in the constructor.
 */
#include "InvoiceDocuments.h"

#include "DocumentPreview.h"
#include "InvoiceGridModel.h"
#include "InvoicesPage.h"
#include "TagSizeChoice.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/StoredText.h"
#include "documents/Torg12.h"

#include <QPushButton>
#include <QTableView>

InvoiceDocuments::InvoiceDocuments(InvoicesPage *page, Database &db, Settings &settings, Interaction &ui)
    : QObject(page), m_page(page), m_db(db), m_settings(settings), m_ui(ui)
{
    preview = [this](const documents::Document &doc) { ShowDocumentPreview(doc, m_ui, m_page->window()); };
    connect(m_page->billPrintButton(), &QPushButton::clicked, this, &InvoiceDocuments::BillPrintButtonClick);
    connect(m_page->marginPrintButton(), &QPushButton::clicked, this, &InvoiceDocuments::MarginPrintButtonClick);
    connect(m_page->pricelistPrintButton(), &QPushButton::clicked, this,
            &InvoiceDocuments::PricelistPrintButtonClick);
    // The chooser is parented to the price-list button, so Qt deletes it with that button.
    new TagSizeChoice(m_page->pricelistPrintButton(), m_settings);
}

// Returns false on an empty grid. Otherwise it reads the current row, or row 0 when there is no
// current cell, using doc/data in the lines view or Документ/Дата in the list.
bool InvoiceDocuments::currentInvoice(QString &doc, QString &date) const
{
    const ResultRows &rows = m_page->model()->rows();
    if (rows.isEmpty())
        return false;
    const QModelIndex current = m_page->grid()->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const bool lines = m_page->LinesMode();
    doc = documents::storedText(rows.value(row, lines ? QStringLiteral("doc") : QStringLiteral("Документ")));
    date = documents::dateText(rows.value(row, lines ? QStringLiteral("data") : QStringLiteral("Дата")));
    return true;
}

template <typename Build>
void InvoiceDocuments::print(Build build)
{
    documents::Document doc;
    try {
        doc = build();
    } catch (const AppError &e) {
        m_ui.showError(e.message());
        return;
    }
    preview(doc);
}

void InvoiceDocuments::BillPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    // The date is read here, but only the document number selects the bill.
    print([&] { return documents::buildTorg12(documents::readTorg12(m_db, m_settings, doc)); });
}

void InvoiceDocuments::MarginPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    // From the list the grid first opens the invoice, so that it shows what
    // is printed. The sheet's totals are the sums of its printed rows, which
    // the grid's footer (summing unrounded values) may miss by a kopeck.
    if (!m_page->LinesMode() && !doc.isEmpty())
        m_page->NakladnyeTableEhDblClick();
    print([&] { return documents::buildPricingSheet(documents::readPricingSheet(m_db, m_settings, doc)); });
}

void InvoiceDocuments::PricelistPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    print([&] {
        documents::PriceTags tags = documents::readPriceTags(m_db, doc, date);
        // The size is set after reading, so the saved choice is the one printed.
        tags.size = documents::savedTagSize(m_settings);
        return documents::buildPriceTags(tags);
    });
}
