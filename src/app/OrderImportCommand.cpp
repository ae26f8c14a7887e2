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
    orders::ImportType type = orders::ImportType::Text;
    bool usage = false;
    const QStringList &args = ctx.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--format") && i + 1 < args.size()) {
            const QString f = args[++i];
            if (f == QLatin1String("txt"))
                type = orders::ImportType::Text;
            else if (f == QLatin1String("dbf"))
                type = orders::ImportType::Dbf;
            else if (f == QLatin1String("xls"))
                type = orders::ImportType::Excel;
            else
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
        const orders::QuickImportResult r = orders::quickImport(ctx.ws.db(), type, ctx.callerPath(file), clock, ctx.ui);
        ctx.ui.showMessage(QStringLiteral("Заявка импортированна!!! Строк в заказе: %1, нет в прайсе: %2")
                               .arg(r.added)
                               .arg(r.skipped));
    } catch (const AppError &e) {
        ctx.ui.showError(e.message());
        return 1;
    }
    return 0;
}
