#pragma once

#include <QString>
#include <functional>

// Where a failed write of Config.ini goes when nothing up the stack can
// catch it. The window writes its settings from its event handlers (a column
// dragged, a dialog closed), where an exception has no one to reach: while
// one of these lives, a failed write made on the thread that made it is
// handed to `report` (with the file's lock already released) and the program
// goes on with the value kept in memory. Writes on other threads (an
// operation on a worker) still throw, so the operation stops as before.
class SettingsWriteFailureReport {
public:
    explicit SettingsWriteFailureReport(std::function<void(const QString &message)> report);
    ~SettingsWriteFailureReport();
    SettingsWriteFailureReport(const SettingsWriteFailureReport &) = delete;
    SettingsWriteFailureReport &operator=(const SettingsWriteFailureReport &) = delete;

    // True when a report of the calling thread took `message`; the caller
    // throws otherwise.
    static bool take(const QString &message);
};
