#pragma once

#include <QString>
#include <optional>

class QDateTime;

// What a run started by the timers (`--scheduled`) tells the user and the
// exchange log, the window being closed.
namespace schedule {

// What the run received.
struct Arrivals {
    bool newPrice = false;
    int invoices = 0;
    int rejectionFiles = 0;
};

struct Notice {
    QString title;
    QString body;
};
// The desktop notice of a run; none when nothing arrived.
std::optional<Notice> arrivalNotice(const Arrivals &arrivals);

// Shows the notice on the desktop (freedesktop notifications over the session
// bus). False when there is no session bus or no notification service: the
// run goes on without one.
bool notifyDesktop(const Notice &notice);

// The exchange-log line of a run that found the window (or another run) on
// the data directory: it waited `waitedMs` and then ran, or gave up and
// skipped. `command` names the run ("price-update", "poll" ...).
void logLockWait(const QString &dataDir, const QDateTime &when, const QString &command, int waitedMs, bool ran);

}  // namespace schedule
