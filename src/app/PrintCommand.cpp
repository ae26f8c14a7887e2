/*
 * Renders one printable document from the command line. runPrint parses the kind, an optional
 * number and the --pdf, --printer and --tag-size options, and checks them against each other. It
 * then builds the document from the database for that kind and sends it to a PDF file, a printer,
 * or both. The invoice kinds require the invoice to be stored, sent-order needs a numeric order
 * number, and order takes no number. An unrecognised kind reaches the final else and gets the
 * usage text with exit status 2.
 */
#include "PrintCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "documents/InvoiceRecord.h"
#include "documents/OrderPrintouts.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/ReportRenderer.h"
#include "documents/Torg12.h"
#include "documents/Upd.h"
#include "startup/Workspace.h"
#include "ui/common/DocumentPrinting.h"

namespace {

const char *const kUsage =
    "Использование: print torg12|upd|pricing-sheet НОМЕР_НАКЛАДНОЙ --pdf ФАЙЛ|--printer ПРИНТЕР\n"
    "               print price-tags НОМЕР_НАКЛАДНОЙ --pdf ФАЙЛ|--printer ПРИНТЕР [--tag-size 5x8|3x8]\n"
    "               print order --pdf ФАЙЛ|--printer ПРИНТЕР\n"
    "               print sent-order НОМЕР_ЗАКАЗА --pdf ФАЙЛ|--printer ПРИНТЕР";

}  // namespace

int runPrint(CommandContext &ctx)
{
    // Null marks an option that was not given. The first bare argument becomes kind and the second
    // doc; a third is a usage error.
    QString kind, doc, pdf, printer, tagSize;
    bool usage = false;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args[++i];
        else if (args[i] == QLatin1String("--printer") && i + 1 < args.size())
            printer = args[++i];
        else if (args[i] == QLatin1String("--tag-size") && i + 1 < args.size())
            tagSize = args[++i];
        else if (kind.isNull() && !args[i].startsWith(QLatin1Char('-')))
            kind = args[i];
        else if (doc.isNull() && !args[i].startsWith(QLatin1Char('-')))
            doc = args[i];
        else
            usage = true;
    }
    // Every kind but order needs a number. The check below, needsDoc == doc.isNull(), rejects both
    // a missing number and a number given to order.
    const bool needsDoc = kind != QLatin1String("order");
    bool numberOk = true;
    // Only sent-order's number must parse as an integer; for example, print sent-order 12a fails
    // with exit status 2. For other kinds numberOk stays true.
    const int orderNumber = kind == QLatin1String("sent-order") ? doc.toInt(&numberOk) : 0;
    // Without --tag-size the tags take the size last chosen in the window.
    const std::optional<documents::TagSize> size =
        tagSize.isNull() ? documents::savedTagSize(ctx.ws.settings()) : documents::tagSizeByName(tagSize);
    // A size name tagSizeByName does not know, or an empty saved size, is a usage error. So is
    // --tag-size given with any kind other than price-tags.
    usage |= !size || (!tagSize.isNull() && kind != QLatin1String("price-tags"));
    if (usage || kind.isEmpty() || (pdf.isEmpty() && printer.isEmpty()) || needsDoc == doc.isNull() || !numberOk) {
        ctx.ui.showError(QString::fromUtf8(kUsage));
        return 2;
    }
    const bool invoiceKind = kind == QLatin1String("torg12") || kind == QLatin1String("upd")
                             || kind == QLatin1String("pricing-sheet") || kind == QLatin1String("price-tags");
    // Checked before any document is built, so a missing invoice ends with exit status 1.
    if (invoiceKind && !ctx.invoiceStored(doc))
        return 1;
    Database &db = ctx.ws.db();
    documents::Document document;
    if (kind == QLatin1String("torg12"))
        document = documents::buildTorg12(documents::readTorg12(db, ctx.ws.settings(), doc));
    else if (kind == QLatin1String("upd"))
        document = documents::buildUpd(documents::readTorg12(db, ctx.ws.settings(), doc));
    else if (kind == QLatin1String("pricing-sheet"))
        document = documents::buildPricingSheet(documents::readPricingSheet(db, ctx.ws.settings(), doc));
    else if (kind == QLatin1String("price-tags")) {
        // The tags are dated with the invoice record's date, and the checked size replaces
        // whatever readPriceTags set.
        documents::PriceTags tags = documents::readPriceTags(db, doc, documents::readInvoiceRecord(db, doc).date);
        tags.size = *size;
        document = documents::buildPriceTags(tags);
    } else if (kind == QLatin1String("order"))
        document = documents::buildCurrentOrder(documents::readCurrentOrder(db, SystemClock().today()));
    else if (kind == QLatin1String("sent-order"))
        document = documents::buildSentOrder(documents::readSentOrder(db, orderNumber));
    else {
        ctx.ui.showError(QString::fromUtf8(kUsage));
        return 2;
    }
    // Both outputs may be asked for at once. The PDF is written first, and both messages count the
    // pages of the same document.
    if (!pdf.isEmpty()) {
        const QString path = ctx.callerPath(pdf);
        documents::writePdf(document, path);
        ctx.ui.showMessage(
            QStringLiteral("Документ записан в файл %1 (страниц: %2)").arg(path).arg(document.pages.size()));
    }
    if (!printer.isEmpty()) {
        PrintDocument(document, printer);
        ctx.ui.showMessage(
            QStringLiteral("Документ отправлен на принтер %1 (страниц: %2)").arg(printer).arg(document.pages.size()));
    }
    return 0;
}
