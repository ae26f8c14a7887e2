/*
 * Prints product certificates for invoices. InvoiceCertificatesClick picks the products from the
 * current grid row: one line in the lines view, or the whole invoice after a confirmation.
 * PrintCertificates fetches their pages from the configured service behind a progress window and
 * shows them in a print preview.
 */
#include "InvoiceCertificates.h"

#include "DocumentPreview.h"
#include "InvoiceGridModel.h"
#include "InvoicesPage.h"
#include "ProgressSertForm.h"
#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "certificates/CertificateProducts.h"
#include "core/Interaction.h"
#include "settings/Settings.h"

#include <QTableView>

void PrintCertificates(QWidget *parent, Settings &settings, Interaction &ui,
                       const QList<certificates::CertificateProduct> &products)
{
    const QString url = certificates::certificateRequestUrl(settings.text(cfg::CertificateService));
    // An empty URL means no service is configured, so nothing is fetched.
    if (url.isEmpty()) {
        ui.showError(QStringLiteral("Не задан адрес службы сертификатов (Сервис, \"Сертификаты\")."));
        return;
    }
    ProgressSertForm progress(parent);
    progress.show();
    certificates::CertificateHttp http;
    const certificates::CertificateJobResult result = certificates::fetchCertificates(http, url, products, progress);
    if (!result.ok) {
        progress.close();
        ui.showError(result.message);
        return;
    }
    // When some images fail, the failure is reported, but the pages that did arrive are still
    // shown.
    if (!result.failedImages.isEmpty()) {
        ui.showError(result.failedImagesMessage());
        // Nothing to print when every image failed.
        if (result.pages.isEmpty()) {
            progress.close();
            return;
        }
    }
    ShowDocumentPreview(certificates::certificateDocument(result.pages), settings, ui, parent, QStringLiteral("SertPrintForm"));
    // The progress window is reset and closed only after the preview call returns.
    progress.reset();
    progress.close();
}

void InvoiceCertificatesClick(InvoicesPage &page, Database &db, Settings &settings, Interaction &ui)
{
    const InvoiceGridModel *model = page.model();
    const QModelIndex current = page.grid()->currentIndex();
    // An empty grid prints nothing; with no current cell, the first row is used.
    if (model->rowCount() == 0)
        return;
    const int row = current.isValid() ? current.row() : 0;
    QList<certificates::CertificateProduct> products;
    if (page.LinesMode()) {
        products = certificates::invoiceCertificateProducts(db, model->rows().value(row, QStringLiteral("doc")).toString(),
                                                            model->rows().value(row, QStringLiteral("Код")).toString());
    } else {
        if (!ui.askYesNo(
                QStringLiteral("Распечатать сертификаты на все позиции в накладной?\n\r Для этой операции может "
                               "потребоваться большое количество времени.\n\r Имеется возможность печати на "
                               "отдельные позиции, для этого войдите в накладную.")))
            return;
        const QVariant doc = model->rows().value(row, QStringLiteral("Документ"));
        // A list row without a document number prints nothing, even after the user agreed.
        if (doc.isNull())
            return;
        products = certificates::invoiceCertificateProducts(db, doc.toString());
    }
    PrintCertificates(&page, settings, ui, products);
}
