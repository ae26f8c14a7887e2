#include "ServiceCommands.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/Clock.h"
#include "service/DatabaseMaintenance.h"

int runDbBackup(CommandContext &ctx)
{
    if (!ctx.arguments.isEmpty())
        return 2;
    SystemClock clock;
    maintenance::BackupDatabase(ctx.ws, clock, ctx.ui);
    return 0;
}

int runDbRestore(CommandContext &ctx)
{
    if (ctx.arguments.size() != 1) {
        ctx.ui.showError(QStringLiteral("Использование: db-restore ФАЙЛ"));
        return 2;
    }
    maintenance::RestoreDatabase(ctx.ws, ctx.callerPath(ctx.arguments.first()), ctx.ui);
    return 0;
}

int runDbCheck(CommandContext &ctx)
{
    if (!ctx.arguments.isEmpty())
        return 2;
    SystemClock clock;
    maintenance::RepairDatabase(ctx.ws, clock, ctx.ui);
    return 0;
}

int runDbCompact(CommandContext &ctx)
{
    if (!ctx.arguments.isEmpty())
        return 2;
    maintenance::CompactDatabase(ctx.ws, ctx.ui);
    return 0;
}
