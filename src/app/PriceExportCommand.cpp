/*
 * Parses --format and --out, then exports the price list through exportPrice with the name
 * resolved against the caller's directory, and reports the written file. Bad arguments give exit
 * status 2; an empty path from exportPrice gives exit status 1.
 */
#include "PriceExportCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "export/PriceExport.h"
#include "startup/Workspace.h"

int runPriceExport(CommandContext &ctx)
{
    QString out;
    std::optional<price::PriceExportFormat> format;
    bool usage = false;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An unknown format name leaves format empty and sets usage. A repeated option overwrites
        // the earlier value.
        if (args[i] == QLatin1String("--format") && i + 1 < args.size())
            usage |= !(format = price::priceExportFormatByName(args[++i]));
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else
            usage = true;
    }
    if (usage || !format || out.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Использование: price-export --format dbf|xls|xlsx --out ИМЯ"));
        return 2;
    }
    const QString written = price::exportPrice(ctx.ws.db(), *format, ctx.callerPath(out), ctx.ui);
    if (written.isEmpty())
        return 1;
    ctx.ui.showMessage(QStringLiteral("Прайс выгружен в файл %1").arg(written));
    return 0;
}
