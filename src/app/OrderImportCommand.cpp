/*
 * Parses order-import arguments into one file name; --format is validated but otherwise ignored.
 * It then runs the quick import into the current order and prints its report: the lines after the
 * first two come first, and the headline last. The headline is an error with exit status 1 when
 * nothing was added; otherwise it carries the counts of added and missing lines. An AppError from
 * the import ends the command with its message and exit status 1.
 */
#include "OrderImportCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "orders/QuickImport.h"
#include "startup/Workspace.h"

int runOrderImport(CommandContext &ctx)
{
    QString file;
    bool usage = false;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--format") && i + 1 < args.size()) {
            // Kept for old scripts: the file's content decides how it is read.
            const QString f = args[++i];
            // Any value other than these three is a usage error, even though the value is never
            // used afterwards.
            if (f != QLatin1String("txt") && f != QLatin1String("dbf") && f != QLatin1String("xls"))
                usage = true;
        } else if (file.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            file = args[i];
        } else {
            usage = true;
        }
    }
    if (usage || file.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Использование: order-import ФАЙЛ [--format txt|dbf|xls]"));
        return 2;
    }
    try {
        const SystemClock clock;
        // The file name is resolved against the directory the command was run from.
        const orders::QuickImportResult r = orders::quickImport(ctx.ws.db(), ctx.callerPath(file), clock, ctx.ui);
        // The first two report lines are left out of the loop below, and the headline is printed
        // at the end instead.
        const QStringList report = orders::quickImportReport(r);
        // The headline goes last, where a script or a reader looks for the outcome.
        for (const QString &line : report.mid(2))
            ctx.ui.showMessage(line);
        if (r.added.isEmpty()) {
            ctx.ui.showError(orders::quickImportHeadline(r));
            return 1;
        }
        ctx.ui.showMessage(QStringLiteral("%1 Строк в заказе: %2, нет в прайсе: %3")
                               .arg(orders::quickImportHeadline(r))
                               .arg(r.added.size())
                               .arg(r.missing.size()));
    } catch (const AppError &e) {
        ctx.ui.showError(e.message());
        return 1;
    }
    return 0;
}
