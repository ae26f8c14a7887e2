/*
 * Checks one stored invoice with the saved check settings and today's date, and prints each
 * finding as a tab-separated row. Whether the findings hold the invoice decides the exit status.
 */
#include "InvoiceCheckCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "pricing/InvoiceCheck.h"
#include "startup/Workspace.h"

int runInvoiceCheck(CommandContext &ctx)
{
    const QStringList &args = ctx.arguments;
    // Takes exactly one argument, and it must not start with '-'.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        ctx.ui.showError(QStringLiteral("Использование: invoice-check НОМЕР"));
        return 2;
    }
    const QString doc = args[0];
    Database &db = ctx.ws.db();
    if (!ctx.invoiceStored(doc))
        return 2;
    const pricing::InvoiceChecks checks =
        pricing::CheckInvoice(db, pricing::SavedCheckSettings(db, ctx.ws.settings()), doc, SystemClock().today());
    QStringList out;
    for (const pricing::LineFlag &f : checks.flags)
        out << QStringList{doc, QString::number(f.line), f.code, f.name, pricing::CheckKindCode(f.kind), f.text}.join(
            QLatin1Char('\t'));
    // Nothing at all is printed when there are no findings.
    if (!out.isEmpty())
        ctx.ui.showMessage(out.join(QLatin1Char('\n')));
    // Findings are printed either way; only holds() decides between exit status 1 and 0.
    return checks.holds() ? 1 : 0;
}
