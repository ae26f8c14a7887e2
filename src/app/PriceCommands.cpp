/*
 * Fills the price table with a generated list of the requested number of lines. It shows a status
 * before the write and a message after it.
 */
#include "PriceCommands.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/RussianPlural.h"
#include "demo/PriceGenerator.h"
#include "startup/Workspace.h"

int runDemoPrice(CommandContext &ctx)
{
    int lines = 100000;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = args[++i].toInt(&ok);
        if (!ok || lines < 0) {
            ctx.ui.showError(QStringLiteral("Использование: demo-price [--lines N]"));
            return 2;
        }
    }
    ctx.ui.setStatus(QStringLiteral("Формируется прайс-лист: ")
                     + countOf(lines, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк")));
    price::writePriceTable(ctx.ws.db(), price::generatePriceLines(lines));
    ctx.ui.showMessage(QStringLiteral("Прайс-лист заполнен: ")
                       + countOf(lines, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк")));
    return 0;
}
