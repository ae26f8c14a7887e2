#include "core/ThreadRelay.h"

#include "core/Cancellation.h"

#include <QCoreApplication>

namespace {

// Ends the wait when the posted call is gone, whether it ran or was dropped
// with the relay's target.
class FinishOnDestroy {
public:
    explicit FinishOnDestroy(std::function<void()> finish) : m_finish(std::move(finish)) {}
    ~FinishOnDestroy() { m_finish(); }
    FinishOnDestroy(const FinishOnDestroy &) = delete;
    FinishOnDestroy &operator=(const FinishOnDestroy &) = delete;

private:
    std::function<void()> m_finish;
};

}  // namespace

ThreadRelay::ThreadRelay() : m_target(new QObject) {}

ThreadRelay::~ThreadRelay()
{
    close();
}

void ThreadRelay::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_target)
        return;
    // Pending calls are dropped now (their waiters go on); the target itself
    // goes later, as close() may run inside one of its own calls.
    QCoreApplication::removePostedEvents(m_target);
    m_target->deleteLater();
    m_target = nullptr;
}

bool ThreadRelay::post(std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    if (!m_target)
        return false;
    QMetaObject::invokeMethod(m_target, std::move(fn), Qt::QueuedConnection);
    return true;
}

bool ThreadRelay::postWaiting(std::shared_ptr<Waiter> waiter, std::function<void()> fn)
{
    auto guard = std::make_shared<FinishOnDestroy>([waiter] { waiter->finish(); });
    return post([guard, fn = std::move(fn)] { fn(); });
}

void ThreadRelay::Waiter::finish()
{
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    answered.notify_all();
}

void ThreadRelay::Waiter::wait(const std::shared_ptr<Waiter> &self, CancelToken *stop)
{
    // The hook may still run on the cancelling thread after this returns.
    CancelHookScope hook(stop, [self] { self->finish(); });
    std::unique_lock lock(self->mutex);
    self->answered.wait(lock, [&] { return self->done; });
}
