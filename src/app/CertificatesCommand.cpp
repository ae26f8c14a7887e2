/*
 * Runs the certificates command. It reads the invoice number, an optional line code and the PDF
 * path, then takes the service URL from settings and collects the invoice's products. It fetches
 * their images, reporting progress through CliInteraction, and writes the pages to a PDF.
 * demo-certificates writes the demo service's pictures into a folder. Exit status is 2 for usage,
 * and 1 for a reported failure or a file missing images.
 */
#include "CertificatesCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "certificates/CertificateHttp.h"
#include "certificates/CertificateJob.h"
#include "certificates/CertificatePages.h"
#include "certificates/CertificateProducts.h"
#include "core/AppError.h"
#include "demo/CertificateDemo.h"
#include "documents/ReportRenderer.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"

namespace {

// Passes on only the whole job's progress and drops per-file progress. CliInteraction::setProgress
// itself ignores both numbers.
class CliProgress : public certificates::CertificateProgress {
public:
    explicit CliProgress(CliInteraction &ui) : m_ui(ui) {}
    void currentFile(int) override {}
    void wholeJob(int maximum, int position) override { m_ui.setProgress(maximum, position); }

private:
    CliInteraction &m_ui;
};

}  // namespace

int runCertificates(CommandContext &ctx)
{
    QStringList positional;
    QString pdf;
    bool usage = false;
    const QStringList &args = ctx.arguments;
    // --pdf takes the next argument. Any other dash argument, or --pdf as the last one, marks a
    // usage error. For example, "certificates 123 45 --pdf out.pdf" gives positional [123, 45] and
    // pdf "out.pdf".
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args[++i];
        else if (!args[i].startsWith(QLatin1Char('-')))
            positional.append(args[i]);
        else
            usage = true;
    }
    if (usage || pdf.isEmpty() || positional.isEmpty() || positional.size() > 2) {
        ctx.ui.showError(QStringLiteral("Использование: certificates НАКЛАДНАЯ [КОД] --pdf ФАЙЛ"));
        return 2;
    }
    const QString url = certificates::certificateRequestUrl(ctx.ws.settings().text(cfg::CertificateService));
    if (url.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Не задан адрес службы сертификатов: servers CertificateService=http://..."));
        return 1;
    }
    // A second positional argument narrows the request to that line code. An empty QString is
    // passed when only the invoice is given.
    const QList<certificates::CertificateProduct> products = certificates::invoiceCertificateProducts(
        ctx.ws.db(), positional[0], positional.size() == 2 ? positional[1] : QString());
    if (products.isEmpty()) {
        ctx.ui.showError(QStringLiteral("В накладной %1 нет строк").arg(positional[0]));
        return 1;
    }
    certificates::CertificateHttp http;
    CliProgress progress(ctx.ui);
    const certificates::CertificateJobResult result = certificates::fetchCertificates(http, url, products, progress);
    for (const QString &note : result.notes)
        ctx.ui.setStatus(note);
    if (!result.ok) {
        ctx.ui.showError(result.message);
        return 1;
    }
    // An image that failed is named; the others still go into the file, and
    // the exit code tells that the file is not complete.
    const bool complete = result.failedImages.isEmpty();
    if (!complete)
        ctx.ui.showError(result.failedImages.join(QLatin1Char('\n')));
    // If images failed and no page arrived, there is nothing to write, so no empty PDF is made.
    if (!complete && result.pages.isEmpty())
        return 1;
    try {
        documents::writePdf(certificates::certificateDocument(result.pages), ctx.callerPath(pdf));
    } catch (const AppError &e) {
        ctx.ui.showError(e.message());
        return 1;
    }
    ctx.ui.showMessage(
        QStringLiteral("Сертификатов: %1, страниц в файле %2%3")
            .arg(result.pages.size())
            .arg(ctx.callerPath(pdf),
                 complete ? QString() : QStringLiteral(" (не загружено: %1)").arg(result.failedImages.size())));
    // Exits with 1 even though the PDF was written when any image failed, so scripts can tell the
    // file is incomplete.
    return complete ? 0 : 1;
}

int runDemoCertificates(CommandContext &ctx)
{
    const QStringList &args = ctx.arguments;
    if (args.size() != 2 || args[0] != QLatin1String("--out")) {
        ctx.ui.showError(QStringLiteral("Использование: demo-certificates --out КАТАЛОГ"));
        return 2;
    }
    try {
        certificates::writeDemoCertificates(ctx.callerPath(args[1]));
    } catch (const AppError &e) {
        ctx.ui.showError(e.message());
        return 1;
    }
    return 0;
}
