/*
 * Thin command-line wrappers over the database maintenance functions. Each one checks its argument
 * count (exit 2 when it is wrong), runs one operation on the workspace and returns 0. Failures are
 * left to ctx.ui, and runHeadless in main turns a reported error into status 1.
 * WorksOnDamagedDatabase names exactly these four commands.
 */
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
        QString text = QStringLiteral("Использование: db-restore ФАЙЛ");
        const QList<maintenance::BackupCopy> copies = maintenance::ListBackupCopies(ctx.dataDir);
        if (!copies.isEmpty())
            text += QStringLiteral("\nКопии в каталоге данных, новые первыми:");
        // Sizes are rounded up to whole kilobytes: 1 byte shows as 1 KB, 1024 bytes as 1 KB and
        // 1025 bytes as 2 KB.
        for (const maintenance::BackupCopy &c : copies)
            text += QStringLiteral("\n  %1  %2  %3 КБ")
                        .arg(c.path, c.modified.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                        .arg((c.size + 1023) / 1024);
        ctx.ui.showError(text);
        return 2;
    }
    SystemClock clock;
    maintenance::RestoreDatabase(ctx.ws, ctx.callerPath(ctx.arguments.first()), clock, ctx.ui);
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

bool WorksOnDamagedDatabase(const QString &command)
{
    // The match is exact and case-sensitive, so "DB-BACKUP" still gets a workspace that refuses a
    // damaged base.
    for (const char *name : {"db-backup", "db-restore", "db-check", "db-compact"})
        if (command == QLatin1String(name))
            return true;
    return false;
}
