/*
 * Fetches certificate scans for products from a configured web service as a background operation,
 * then shows them as a printable document. InvoiceCertificatesClick gathers the products from the
 * invoices page: the current line, or the whole invoice after the user confirms. PrintCertificates
 * opens a progress window and runs the fetch and the page layout on the worker, relaying progress
 * through a ThreadRelay. When the operation ends, ShowCertificates reports errors, opens the
 * preview when there is something to show and closes the progress window.
 */
#include "ui/invoices/InvoiceCertificates.h"

#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "certificates/CertificateProducts.h"
#include "core/Interaction.h"
#include "core/ThreadRelay.h"
#include "settings/Settings.h"
#include "ui/common/DocumentPreview.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/invoices/ProgressSertForm.h"
#include "ui/window/WindowOperations.h"

#include <QPointer>
#include <memory>

namespace {

// The job's progress, from the worker to the progress window; the file's
// percentage only when it changes, as libcurl reports many times a second.
class RelayedCertificateProgress : public certificates::CertificateProgress {
public:
    RelayedCertificateProgress(std::shared_ptr<ThreadRelay> relay, QPointer<ProgressSertForm> form)
        : m_relay(std::move(relay)), m_form(std::move(form))
    {
    }
    void currentFile(int percent) override
    {
        // A repeated percentage is dropped, so each change of the file's percentage makes one
        // post.
        if (percent == m_percent)
            return;
        m_percent = percent;
        // The form is captured as a QPointer and checked on the window's thread, because it
        // deletes itself on close and can be gone by then.
        m_relay->post([form = m_form, percent] {
            if (form)
                form->currentFile(percent);
        });
    }
    void wholeJob(int maximum, int position) override
    {
        // Every whole-job update is posted, without filtering.
        m_relay->post([form = m_form, maximum, position] {
            if (form)
                form->wholeJob(maximum, position);
        });
    }

private:
    std::shared_ptr<ThreadRelay> m_relay;
    QPointer<ProgressSertForm> m_form;
    int m_percent = -1;
};

// Shared through a shared_ptr between the worker, which fills it, and the finishing callback,
// which reads it.
struct CertificateRun {
    certificates::CertificateJobResult result;
    documents::Document document;
};

// On the window's thread once the job ended (done, failed or stopped).
void ShowCertificates(const CertificateRun &run, bool show, ProgressSertForm *progress, Settings &settings,
                      Interaction &ui, QWidget *parent, WindowOperations &operations)
{
    // A failed job shows its message and no preview.
    if (show && !run.result.ok) {
        ui.showError(run.result.message);
        show = false;
    } else if (show && !run.result.failedImages.isEmpty()) {
        ui.showError(run.result.failedImagesMessage());
        // Nothing to print when every image failed.
        show = !run.result.pages.isEmpty();
    }
    if (show)
        ShowDocumentPreview(run.document, settings, ui, parent, QStringLiteral("SertPrintForm"), &operations);
    // progress is null if the window was already closed and deleted during the job.
    if (progress) {
        progress->reset();
        progress->close();
    }
}

}  // namespace

bool PrintCertificates(WindowOperations &operations, QWidget *parent, Settings &settings, Interaction &ui,
                       const QList<certificates::CertificateProduct> &products)
{
    const QString url = certificates::certificateRequestUrl(settings.text(cfg::CertificateService));
    // The service address is checked before anything starts, so a missing setting opens no
    // progress window.
    if (url.isEmpty()) {
        ui.showError(QStringLiteral("Не задан адрес службы сертификатов (Сервис, \"Сертификаты\")."));
        return false;
    }
    // A busy or closing window returns false without any message.
    if (operations.busy() || operations.closing())
        return false;
    // Deletes itself on close; the QPointer lets the relay and the callbacks see whether it still
    // exists.
    QPointer<ProgressSertForm> progress = new ProgressSertForm(parent);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
    auto relay = std::make_shared<ThreadRelay>();
    auto run = std::make_shared<CertificateRun>();
    // If the parent is destroyed before the job ends, the guarded pointer is null, and the preview
    // gets no parent.
    QPointer<QWidget> owner = parent;
    const bool started = operations.run(
        [url, products, relay, progress, run](OperationContext &op) {
            certificates::CertificateHttp http;
            // The operation's cancel token is handed to the HTTP client.
            http.setCancelToken(&op.token);
            RelayedCertificateProgress relayed(relay, progress);
            run->result = certificates::fetchCertificates(http, url, products, relayed);
            // The pages are laid out here too: a whole invoice's scans are large.
            if (run->result.ok)
                run->document = certificates::certificateDocument(run->result.pages);
        },
        [&operations, &settings, &ui, relay, progress, run, owner](OperationOutcome outcome) {
            relay->close();
            // A window that closes shows nothing more.
            const bool show = outcome == OperationOutcome::Done && !operations.closing();
            // A stopped or failed outcome still goes through ShowCertificates with show set to
            // false, which only closes the progress window.
            ShowCertificates(*run, show, progress, settings, ui, owner, operations);
        });
    // If the operation did not start, the progress window opened above is closed here.
    if (!started && progress)
        progress->close();
    return started;
}

void InvoiceCertificatesClick(InvoicesPage &page, Database &db, Settings &settings, Interaction &ui,
                              WindowOperations &operations)
{
    QList<certificates::CertificateProduct> products;
    // Inside an invoice only the current line's product is requested, by the document and the
    // line's code.
    if (page.LinesMode()) {
        const QVariant doc = page.currentValue(QStringLiteral("doc"));
        if (!doc.isValid())
            return;
        products = certificates::invoiceCertificateProducts(db, doc.toString(),
                                                            page.currentValue(QStringLiteral("Код")).toString());
    } else {
        if (!page.currentValue(QStringLiteral("Документ")).isValid())
            return;
        // A whole invoice can take a long time, so the user confirms first and is pointed to
        // per-line printing.
        if (!ui.askYesNo(
                QStringLiteral("Распечатать сертификаты на все позиции в накладной?\n\r Для этой операции может "
                               "потребоваться большое количество времени.\n\r Имеется возможность печати на "
                               "отдельные позиции, для этого войдите в накладную.")))
            return;
        const QVariant doc = page.currentValue(QStringLiteral("Документ"));
        if (doc.isNull())
            return;
        products = certificates::invoiceCertificateProducts(db, doc.toString());
    }
    // The page serves as the parent of the progress window and of the preview.
    PrintCertificates(operations, &page, settings, ui, products);
}
