/*
 * Parses the invoice-export arguments into an invoice number, a format, an output name and a
 * retail flag, and rejects incomplete or conflicting combinations with exit status 2. It then
 * hands the work to exportInvoice, with the name resolved against the caller's directory. An empty
 * path returned from exportInvoice means failure and exit status 1; otherwise the written file is
 * reported.
 */
#include "InvoiceExportCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "db/Database.h"
#include "export/InvoiceExport.h"
#include "startup/Workspace.h"

#include <QDir>

int runInvoiceExport(CommandContext &ctx)
{
    // Stays null until the first bare argument. A second bare argument then falls through to
    // usage, because doc is no longer null.
    QString doc;
    QString out;
    std::optional<invoices::ExportFormat> format;
    bool usage = false, retail = false;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An unknown format name makes exportFormatByCliName return an empty optional, which both
        // leaves format empty and sets usage through the negated assignment.
        if (args[i] == QLatin1String("--format") && i + 1 < args.size())
            usage |= !(format = invoices::exportFormatByCliName(args[++i]));
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--retail"))
            retail = true;
        else if (doc.isNull() && !args[i].startsWith(QLatin1Char('-')))
            doc = args[i];
        else
            usage = true;
    }
    // The retail columns go only to a workbook: the other files keep the columns other programs expect.
    if (usage || doc.isNull() || !format || out.isEmpty() || (retail && *format != invoices::ExportFormat::Xlsx)) {
        ctx.ui.showError(QStringLiteral("Использование: invoice-export НОМЕР --format dbf-dos|dbf-win|xls-dos|xls-win"
                                        " --out ИМЯ\n"
                                        "               invoice-export НОМЕР --format xlsx [--retail] --out ИМЯ"));
        return 2;
    }
    const QString written = invoices::exportInvoice(ctx.ws.db(), doc, *format, ctx.callerPath(out), ctx.ui, retail);
    if (written.isEmpty())
        return 1;
    ctx.ui.showMessage(QStringLiteral("Накладная %1 выгружена в файл %2").arg(doc, written));
    return 0;
}
