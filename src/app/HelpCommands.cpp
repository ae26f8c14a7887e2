/*
 * Two help commands for the command line. Each accepts either no arguments or exactly one fixed
 * flag; anything else gets the usage text and exit status 2. help-remote starts a remote-help
 * session, and guide either prints the guide's path or opens the guide. In both, a false result
 * from the help call becomes exit status 1.
 */
#include "HelpCommands.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "service/DesktopActions.h"
#include "service/RemoteHelp.h"
#include "service/UserGuide.h"
#include "startup/Workspace.h"

#include <QCoreApplication>

int runHelpRemote(CommandContext &ctx)
{
    // The flag must be the only argument. Any other list, including the flag followed by extras,
    // fails this comparison and ends in the usage error.
    const bool installer = ctx.arguments == QStringList{QStringLiteral("--installer")};
    if (!ctx.arguments.isEmpty() && !installer) {
        ctx.ui.showError(QStringLiteral("Использование: help-remote [--installer]"));
        return 2;
    }
    help::SystemDesktop desktop;
    return help::RunRemoteHelp(ctx.ws.settings(), ctx.ws.db(), !installer, desktop, ctx.ui) ? 0 : 1;
}

int runGuide(CommandContext &ctx)
{
    const bool pathOnly = ctx.arguments == QStringList{QStringLiteral("--path")};
    if (!ctx.arguments.isEmpty() && !pathOnly) {
        ctx.ui.showError(QStringLiteral("Использование: guide [--path]"));
        return 2;
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (pathOnly) {
        const QString path = help::userGuidePath(exeDir);
        if (path.isEmpty()) {
            ctx.ui.showError(QStringLiteral("Руководство пользователя не найдено"));
            return 1;
        }
        ctx.ui.showMessage(path);
        return 0;
    }
    help::SystemDesktop desktop;
    return help::OpenUserGuide(exeDir, desktop, ctx.ui) ? 0 : 1;
}
