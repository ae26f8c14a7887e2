#include "ui/invoices/InvoiceCertificates.h"

#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "certificates/CertificateProducts.h"
#include "core/Interaction.h"
#include "settings/Settings.h"
#include "ui/common/DocumentPreview.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/invoices/ProgressSertForm.h"

void PrintCertificates(QWidget *parent, Settings &settings, Interaction &ui,
                       const QList<certificates::CertificateProduct> &products)
{
    const QString url = certificates::certificateRequestUrl(settings.text(cfg::CertificateService));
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
    if (!result.failedImages.isEmpty()) {
        ui.showError(result.failedImagesMessage());
        // Nothing to print when every image failed.
        if (result.pages.isEmpty()) {
            progress.close();
            return;
        }
    }
    ShowDocumentPreview(certificates::certificateDocument(result.pages), settings, ui, parent,
                        QStringLiteral("SertPrintForm"));
    progress.reset();
    progress.close();
}

void InvoiceCertificatesClick(InvoicesPage &page, Database &db, Settings &settings, Interaction &ui)
{
    QList<certificates::CertificateProduct> products;
    if (page.LinesMode()) {
        const QVariant doc = page.currentValue(QStringLiteral("doc"));
        if (!doc.isValid())
            return;
        products = certificates::invoiceCertificateProducts(db, doc.toString(),
                                                            page.currentValue(QStringLiteral("Код")).toString());
    } else {
        if (!page.currentValue(QStringLiteral("Документ")).isValid())
            return;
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
    PrintCertificates(&page, settings, ui, products);
}
