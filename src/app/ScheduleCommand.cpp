/*
 * Handles the schedule command: "off" alone turns the plan off, while "on" with a time and a
 * minute count is parsed by schedule::parsePlan and passed to schedule::turnOn. Exit status 2
 * means a usage or parse error, and 1 means turning it on or off failed.
 */
#include "ScheduleCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "service/Schedule.h"
#include "startup/Workspace.h"

#include <QCoreApplication>

int runSchedule(CommandContext &ctx)
{
    const QStringList &args = ctx.arguments;
    if (args.size() == 1 && args[0] == QLatin1String("off"))
        return schedule::turnOff(ctx.ws.settings(), ctx.ui) ? 0 : 1;
    if (args.size() != 3 || args[0] != QLatin1String("on")) {
        ctx.ui.showError(QStringLiteral("Использование: schedule on ЧЧ:ММ МИНУТЫ | schedule off"));
        return 2;
    }
    const schedule::ParsedPlan parsed = schedule::parsePlan(args[1], args[2]);
    if (!parsed.error.isEmpty()) {
        ctx.ui.showError(parsed.error);
        return 2;
    }
    schedule::Plan plan;
    plan.priceTime = parsed.priceTime;
    plan.pollMinutes = parsed.pollMinutes;
    // The plan names the executable now running, so the schedule starts this same copy.
    plan.program = QCoreApplication::applicationFilePath();
    plan.dataDir = ctx.dataDir;
    return schedule::turnOn(plan, ctx.ws.settings(), ctx.ui) ? 0 : 1;
}
