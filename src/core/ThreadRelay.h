#pragma once

#include <QObject>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CancelToken;

// Carries calls from a worker to the thread that made the relay (the
// user-interface thread): posted and forgotten, or posted and waited for.
// Once closed, pending and later calls are dropped and a waiting worker
// goes on without an answer, so a worker never waits for a window that is
// gone. Share it with the worker through a shared_ptr; close it on the
// thread that made it.
class ThreadRelay {
public:
    ThreadRelay();
    ~ThreadRelay();
    ThreadRelay(const ThreadRelay &) = delete;
    ThreadRelay &operator=(const ThreadRelay &) = delete;

    // On the relay's thread; the destructor closes too.
    void close();

    // Any thread: runs `fn` on the relay's thread later; false once closed.
    bool post(std::function<void()> fn);

    // From another thread: runs `fn` on the relay's thread and waits for its
    // result (an exception it throws is thrown here). Nothing when the call
    // was dropped or `stop` was cancelled before the answer came.
    template <typename R> std::optional<R> call(std::function<R()> fn, CancelToken *stop = nullptr)
    {
        auto waiter = std::make_shared<Waiter>();
        auto value = std::make_shared<std::optional<R>>();
        const bool posted = postWaiting(waiter, [waiter, value, fn = std::move(fn)] {
            std::optional<R> result;
            std::exception_ptr error;
            try {
                result = fn();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(waiter->mutex);
            if (waiter->done)
                return;  // the worker stopped waiting
            *value = std::move(result);
            waiter->error = error;
        });
        if (!posted)
            return std::nullopt;
        Waiter::wait(waiter, stop);
        std::lock_guard lock(waiter->mutex);
        if (waiter->error)
            std::rethrow_exception(waiter->error);
        return *value;
    }

private:
    struct Waiter {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        std::exception_ptr error;
        void finish();
        static void wait(const std::shared_ptr<Waiter> &self, CancelToken *stop);
    };
    bool postWaiting(std::shared_ptr<Waiter> waiter, std::function<void()> fn);

    std::mutex m_mutex;
    QObject *m_target;
};
