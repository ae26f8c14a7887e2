#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

class Interaction;
class Settings;

// The exchange that runs on its own while the window is closed: systemd user
// timers installed with the program ("veldana-client-exchange" each morning:
// the price update and the invoices; "veldana-client-poll" every few minutes:
// the status check), enabled for the user with drop-ins that give the chosen
// time, the interval, this program and its data directory.
namespace schedule {

inline constexpr auto ExchangeUnit = "veldana-client-exchange";
inline constexpr auto PollUnit = "veldana-client-poll";

struct Plan {
    QTime priceTime;      // the morning price update, minutes only
    int pollMinutes = 5;  // the status check's interval
    QString program;      // the client binary the timers start
    QString dataDir;
};

// "HH:MM" and a count of minutes from 1 to 1440, as the user typed them;
// an empty error when they make a plan.
struct ParsedPlan {
    QTime priceTime;
    int pollMinutes = 0;
    QString error;
};
ParsedPlan parsePlan(const QString &time, const QString &minutes);

// One file under the user's unit directory: its path relative to it and its text.
struct UnitFile {
    QString path;
    QString text;
};
// The drop-ins that turn the installed units into this user's schedule.
QList<UnitFile> dropIns(const Plan &plan);
// One command line of a unit, quoted for systemd (spaces, quotes, "%" and "$").
QString execLine(const QStringList &argv);

// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
QString userUnitDir();

// Runs `systemctl --user ARGS`; exit code and what it printed.
struct ToolResult {
    int exitCode = -1;
    QString output;
};
using Systemctl = std::function<ToolResult(const QStringList &args)>;
ToolResult runSystemctl(const QStringList &args);

// Writes the drop-ins, reloads the user's manager and enables and starts both
// timers; remembers the plan in the settings. A failure is reported with
// systemctl's own words and leaves the schedule off. A program or data
// directory path with a control character (a line break) is refused before
// anything is written.
bool turnOn(const Plan &plan, Settings &settings, Interaction &ui, const QString &unitDir = userUnitDir(),
            const Systemctl &systemctl = runSystemctl);
// Stops and disables both timers and removes the drop-ins.
bool turnOff(Settings &settings, Interaction &ui, const QString &unitDir = userUnitDir(),
             const Systemctl &systemctl = runSystemctl);

}  // namespace schedule
