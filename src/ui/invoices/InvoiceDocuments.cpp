#include "ui/invoices/InvoiceDocuments.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/StoredText.h"
#include "documents/Torg12.h"
#include "documents/Upd.h"
#include "ui/common/DocumentPreview.h"
#include "ui/invoices/InvoicesPage.h"

InvoiceDocuments::InvoiceDocuments(InvoicesPage *page, Database &db, Settings &settings, Interaction &ui)
    : QObject(page), m_page(page), m_db(db), m_settings(settings), m_ui(ui)
{
    preview = [this](const documents::Document &doc) { ShowDocumentPreview(doc, m_settings, m_ui, m_page->window()); };
    connect(m_page, &InvoicesPage::billPrintRequested, this, &InvoiceDocuments::BillPrintButtonClick);
    connect(m_page, &InvoicesPage::marginPrintRequested, this, &InvoiceDocuments::MarginPrintButtonClick);
    connect(m_page, &InvoicesPage::pricelistPrintRequested, this, &InvoiceDocuments::PricelistPrintButtonClick);
    connect(m_page, &InvoicesPage::updPrintRequested, this, &InvoiceDocuments::BillUpdPrintClick);
}

bool InvoiceDocuments::currentInvoice(QString &doc, QString &date) const
{
    const bool lines = m_page->LinesMode();
    const QVariant docValue = m_page->currentValue(lines ? QStringLiteral("doc") : QStringLiteral("Документ"));
    if (!docValue.isValid())
        return false;
    doc = documents::storedText(docValue);
    date = documents::dateText(m_page->currentValue(lines ? QStringLiteral("data") : QStringLiteral("Дата")));
    return true;
}

template <typename Build> void InvoiceDocuments::print(Build build)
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
    print([&] { return documents::buildTorg12(documents::readTorg12(m_db, m_settings, doc)); });
}

void InvoiceDocuments::BillUpdPrintClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    print([&] { return documents::buildUpd(documents::readTorg12(m_db, m_settings, doc)); });
}

void InvoiceDocuments::MarginPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    // From the list the grid first opens the invoice, so that it shows what
    // is printed. The sheet's totals are the sums of its printed rows (its
    // reader's), which the grid's footer (summing unrounded values) may miss
    // by a kopeck.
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
        tags.size = documents::savedTagSize(m_settings);
        return documents::buildPriceTags(tags);
    });
}
