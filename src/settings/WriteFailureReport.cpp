/*
 * Keeps a process-wide list of report handlers, guarded by one mutex, and tags each handler with
 * the thread that created it. Construction appends a handler, and destruction removes it by owner.
 * take() hands a message to the newest handler of the calling thread.
 */
#include "settings/WriteFailureReport.h"

#include <QThread>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Registered {
    const SettingsWriteFailureReport *owner;
    QThread *thread;
    std::function<void(const QString &)> report;
};

// Function-local statics are built on first use, so a report made during static initialisation
// still finds them.
std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Registered> &registry()
{
    static std::vector<Registered> reports;
    return reports;
}

}  // namespace

SettingsWriteFailureReport::SettingsWriteFailureReport(std::function<void(const QString &message)> report)
{
    std::lock_guard lock(registryMutex());
    registry().push_back({this, QThread::currentThread(), std::move(report)});
}

SettingsWriteFailureReport::~SettingsWriteFailureReport()
{
    std::lock_guard lock(registryMutex());
    std::erase_if(registry(), [this](const Registered &r) { return r.owner == this; });
}

bool SettingsWriteFailureReport::take(const QString &message)
{
    std::function<void(const QString &)> report;
    {
        std::lock_guard lock(registryMutex());
        // The latest of this thread: a window opened after another reports its own.
        for (auto it = registry().rbegin(); it != registry().rend(); ++it) {
            if (it->thread == QThread::currentThread()) {
                report = it->report;
                break;
            }
        }
    }
    // The handler was copied out under the lock and is called after the lock is released, so a
    // handler that creates or destroys a report does not block on the non-recursive mutex.
    if (!report)
        return false;
    report(message);
    return true;
}
