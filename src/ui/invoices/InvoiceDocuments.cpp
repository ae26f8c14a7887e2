/*
 * Turns the invoices page's four print signals into documents. Each handler reads the invoice
 * number (and date) under the grid's cursor and passes print a build function that captures them
 * by value. print runs the build on a worker through WindowOperations and hands the finished
 * document to `preview` on the window's thread. When another operation already runs, it builds on
 * the calling thread instead. `preview` defaults to the print preview over the page's window, with
 * the operations passed along.
 */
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
#include "ui/window/WindowOperations.h"

#include <memory>

// Parented to the page, so this object is deleted with it.
InvoiceDocuments::InvoiceDocuments(InvoicesPage *page, Database &db, Settings &settings, Interaction &ui,
                                   WindowOperations &operations)
    : QObject(page), m_page(page), m_db(db), m_settings(settings), m_ui(ui), m_operations(operations)
{
    // A public member, so whatever is assigned later replaces the preview for every printout.
    preview = [this](const documents::Document &doc) {
        ShowDocumentPreview(doc, m_settings, m_ui, m_page->window(), {}, &m_operations);
    };
    connect(m_page, &InvoicesPage::billPrintRequested, this, &InvoiceDocuments::BillPrintButtonClick);
    connect(m_page, &InvoicesPage::marginPrintRequested, this, &InvoiceDocuments::MarginPrintButtonClick);
    connect(m_page, &InvoicesPage::pricelistPrintRequested, this, &InvoiceDocuments::PricelistPrintButtonClick);
    connect(m_page, &InvoicesPage::updPrintRequested, this, &InvoiceDocuments::BillUpdPrintClick);
}

// The page's currentValue returns an invalid QVariant when the grid has no row, which is the only
// case that makes this false.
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

void InvoiceDocuments::print(Build build)
{
    // Nothing starts once the window is closing.
    if (m_operations.closing())
        return;
    // While an exchange runs, printing still works, here on this thread.
    if (m_operations.busy()) {
        documents::Document doc;
        try {
            // Only AppError is caught here; the preview is skipped when it is thrown.
            doc = build(m_db, m_settings);
        } catch (const AppError &e) {
            m_ui.showError(e.message());
            return;
        }
        preview(doc);
        return;
    }
    // Shared by both lambdas: the worker writes the document and the completion reads it, and each
    // keeps it alive whichever copy is destroyed last.
    auto doc = std::make_shared<documents::Document>();
    m_operations.run([build, doc](OperationContext &op) { *doc = build(op.db, op.settings); },
                     [this, doc](OperationOutcome outcome) {
                         // Only a finished job is shown; a cancelled or failed run shows nothing
                         // here, and the closing check repeats because the window may start
                         // closing while the job runs.
                         if (outcome == OperationOutcome::Done && !m_operations.closing())
                             preview(*doc);
                     });
}

void InvoiceDocuments::BillPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    // `doc` is copied into the build, so moving the cursor while the worker runs does not change
    // which invoice is printed.
    print([doc](Database &db, Settings &settings) {
        return documents::buildTorg12(documents::readTorg12(db, settings, doc));
    });
}

void InvoiceDocuments::BillUpdPrintClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    print([doc](Database &db, Settings &settings) {
        // Same reader as TORG-12; only the layout differs.
        return documents::buildUpd(documents::readTorg12(db, settings, doc));
    });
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
    // `doc` was read before the invoice was opened, so the sheet is of the row that was under the
    // cursor.
    print([doc](Database &db, Settings &settings) {
        return documents::buildPricingSheet(documents::readPricingSheet(db, settings, doc));
    });
}

void InvoiceDocuments::PricelistPrintButtonClick()
{
    QString doc, date;
    if (!currentInvoice(doc, date))
        return;
    print([doc, date](Database &db, Settings &settings) {
        documents::PriceTags tags = documents::readPriceTags(db, doc, date);
        // The tag size is read from settings inside the build, so it is the value current when the
        // job runs.
        tags.size = documents::savedTagSize(settings);
        return documents::buildPriceTags(tags);
    });
}
