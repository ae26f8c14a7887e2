/*
 * Turns the user's schedule into drop-in files for the two installed systemd units and drives
 * systemctl --user to load them. parsePlan checks the typed time and interval first. turnOn writes
 * all four drop-ins and then runs daemon-reload, enable --now and restart in that order, undoing
 * everything on the first failure. turnOff disables the timers, removes the drop-ins and reloads,
 * whether or not disabling worked. Failures inside are thrown as QString and turned into messages
 * at the top.
 */
#include "Schedule.h"

#include "core/Interaction.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace schedule {

namespace {

QString timerName(const char *unit)
{
    return QString::fromLatin1(unit) + QStringLiteral(".timer");
}

QString dropInPath(const char *unit, const char *kind)
{
    // Example: unit u and kind "timer" give "u.timer.d/schedule.conf", the override directory read
    // for that unit.
    return QString::fromLatin1(unit) + QLatin1Char('.') + QLatin1String(kind) + QStringLiteral(".d/schedule.conf");
}

const char *const kHeader =
    "# Вельдана-Клиент: обмен по расписанию (страница \"Сервис\"); выключение удаляет этот файл.\n";

QStringList runArgs(const Plan &plan, const char *command)
{
    return {plan.program, QStringLiteral("--data-dir"), plan.dataDir, QStringLiteral("--scheduled"),
            QString::fromLatin1(command)};
}

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier drop-in whole.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw QStringLiteral("не удалось записать %1: %2").arg(path, f.errorString());
}

void run(const Systemctl &systemctl, const QStringList &args)
{
    // A non-zero exit is thrown with the command and its trimmed output, or with the exit code
    // when it printed nothing.
    const ToolResult r = systemctl(args);
    if (r.exitCode != 0)
        throw QStringLiteral("systemctl --user %1: %2")
            .arg(args.join(QLatin1Char(' ')),
                 r.output.trimmed().isEmpty() ? QStringLiteral("ошибка %1").arg(r.exitCode) : r.output.trimmed());
}

QStringList timers()
{
    return {timerName(ExchangeUnit), timerName(PollUnit)};
}

void removeDropIns(const QString &unitDir)
{
    for (const char *unit : {ExchangeUnit, PollUnit})
        for (const char *kind : {"service", "timer"}) {
            const QString path = QDir(unitDir).filePath(dropInPath(unit, kind));
            // A missing file or directory is not an error, so removal also runs when nothing was
            // installed.
            QFile::remove(path);
            QDir().rmdir(QFileInfo(path).absolutePath());  // only when nothing else is there
        }
}

}  // namespace

ParsedPlan parsePlan(const QString &time, const QString &minutes)
{
    ParsedPlan p;
    // H takes the hour without a required leading zero, so "7:05" parses.
    p.priceTime = QTime::fromString(time.trimmed(), QStringLiteral("H:mm"));
    bool ok = false;
    p.pollMinutes = minutes.trimmed().toInt(&ok);
    // The time is checked first, so only one message is given; the interval must be 1..1440
    // minutes, so "0" or "abc" fails.
    if (!p.priceTime.isValid())
        p.error = QStringLiteral("Неверное время обновления прайс-листа: \"%1\" (нужно ЧЧ:ММ)").arg(time);
    else if (!ok || p.pollMinutes < 1 || p.pollMinutes > 1440)
        p.error = QStringLiteral("Неверный интервал проверки: \"%1\" (нужно от 1 до 1440 минут)").arg(minutes);
    return p;
}

QString execLine(const QStringList &argv)
{
    QStringList quoted;
    for (QString a : argv) {
        // Backslashes are doubled before quotes are escaped; otherwise the backslash added for
        // each quote would be doubled too.
        a.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        a.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // Specifiers and variables would be expanded by systemd.
        a.replace(QLatin1Char('%'), QStringLiteral("%%"));
        a.replace(QLatin1Char('$'), QStringLiteral("$$"));
        // Every argument is quoted, so spaces in the program or data path keep it as one argument.
        quoted << QLatin1Char('"') + a + QLatin1Char('"');
    }
    return quoted.join(QLatin1Char(' '));
}

QList<UnitFile> dropIns(const Plan &plan)
{
    const QString header = QString::fromUtf8(kHeader);
    // An empty assignment drops the installed unit's commands and times.
    const QString exchangeService =
        header
        + QStringLiteral("[Service]\nExecStart=\n")
        // The invoices come even when the price update fails ("-": its failure does not stop them).
        + QStringLiteral("ExecStart=-") + execLine(runArgs(plan, "price-update")) + QLatin1Char('\n')
        + QStringLiteral("ExecStart=") + execLine(runArgs(plan, "invoices-fetch")) + QLatin1Char('\n');
    // Example: a time of 6:30 gives OnCalendar=*-*-* 06:30:00, which fires once every day.
    const QString exchangeTimer = header
                                  + QStringLiteral("[Timer]\nOnCalendar=\nOnCalendar=*-*-* %1:00\n")
                                        .arg(plan.priceTime.toString(QStringLiteral("HH:mm")));
    const QString pollService = header + QStringLiteral("[Service]\nExecStart=\nExecStart=")
                                + execLine(runArgs(plan, "poll")) + QLatin1Char('\n');
    // OnActiveSec sets the first check that many minutes after the timer starts, and
    // OnUnitActiveSec repeats it the same interval after each run; a value of 5 gives 5min for
    // both.
    const QString pollTimer =
        header
        + QStringLiteral("[Timer]\nOnActiveSec=\nOnActiveSec=%1min\nOnUnitActiveSec=%1min\n").arg(plan.pollMinutes);
    return {{dropInPath(ExchangeUnit, "service"), exchangeService},
            {dropInPath(ExchangeUnit, "timer"), exchangeTimer},
            {dropInPath(PollUnit, "service"), pollService},
            {dropInPath(PollUnit, "timer"), pollTimer}};
}

QString userUnitDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

ToolResult runSystemctl(const QStringList &args)
{
    QProcess p;
    // Output and errors are merged, so a failure message includes what systemctl wrote to stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + args);
    // A program that never starts gives exit code -1, with Qt's reason as the output.
    if (!p.waitForStarted(10000))
        return {-1, QStringLiteral("systemctl не запускается: %1").arg(p.errorString())};
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

bool turnOn(const Plan &plan, Settings &settings, Interaction &ui, const QString &unitDir, const Systemctl &systemctl)
{
    // A unit file ends a line at a line break or carriage return, so such a
    // character in a path would end the command and start a line of the
    // path's own. Refused before anything is written: an earlier schedule
    // stays as it was.
    for (const QString &path : {plan.program, plan.dataDir})
        if (std::any_of(path.begin(), path.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
            ui.showError(QStringLiteral("Не удалось включить обмен по расписанию: в пути \"%1\" есть управляющий "
                                        "символ (например, перевод строки), systemd не запустит программу с таким "
                                        "путём")
                             .arg(path.simplified()));
            return false;
        }
    try {
        // All four files are written before systemd is touched; a write error is thrown as a
        // QString, the same as a systemctl failure.
        for (const UnitFile &f : dropIns(plan))
            writeFile(QDir(unitDir).filePath(f.path), f.text);
        // daemon-reload must come before enable, so that the manager sees the new drop-ins.
        run(systemctl, {QStringLiteral("daemon-reload")});
        // A timer enabled before starts again with the new times.
        run(systemctl, QStringList{QStringLiteral("enable"), QStringLiteral("--now")} + timers());
        run(systemctl, QStringList{QStringLiteral("restart")} + timers());
    } catch (const QString &why) {
        // Half a schedule is worse than none.
        removeDropIns(unitDir);
        // The undo ignores systemctl's results, so the first error is the one shown.
        systemctl(QStringList{QStringLiteral("disable"), QStringLiteral("--now")} + timers());
        systemctl({QStringLiteral("daemon-reload")});
        // The flag is cleared so the settings never claim a schedule that is not installed.
        settings.setFlag(cfg::ScheduleEnabled, false);
        ui.showError(QStringLiteral("Не удалось включить обмен по расписанию: ") + why);
        return false;
    }
    // Settings are written only after every step has succeeded; the time is stored zero-padded as
    // HH:mm.
    settings.setValues({{cfg::ScheduleEnabled, QStringLiteral("1")},
                        {cfg::SchedulePriceTime, plan.priceTime.toString(QStringLiteral("HH:mm"))},
                        {cfg::SchedulePollMinutes, QString::number(plan.pollMinutes)}});
    ui.showMessage(QStringLiteral("Обмен по расписанию включён: прайс-лист и накладные в %1, "
                                  "проверка заказов и отказов каждые %2 мин.")
                       .arg(plan.priceTime.toString(QStringLiteral("HH:mm")))
                       .arg(plan.pollMinutes));
    return true;
}

bool turnOff(Settings &settings, Interaction &ui, const QString &unitDir, const Systemctl &systemctl)
{
    // The flag goes off first, and the files are removed and the manager reloaded even if
    // disabling failed, so a later turnOn starts from nothing.
    settings.setFlag(cfg::ScheduleEnabled, false);
    const ToolResult disabled = systemctl(QStringList{QStringLiteral("disable"), QStringLiteral("--now")} + timers());
    removeDropIns(unitDir);
    systemctl({QStringLiteral("daemon-reload")});
    if (disabled.exitCode != 0) {
        ui.showError(QStringLiteral("Не удалось выключить обмен по расписанию: systemctl --user disable: ")
                     + disabled.output.trimmed());
        return false;
    }
    ui.showMessage(QStringLiteral("Обмен по расписанию выключен"));
    return true;
}

}  // namespace schedule
