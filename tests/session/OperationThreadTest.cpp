// An operation run on a worker thread, seen from the thread that started it
// (the window's): what the worker says and asks arrives here, and every way
// it ends is reported here.
#include "core/Cancellation.h"
#include "db/Database.h"
#include "session/OperationThread.h"
#include "support/Pharmacy.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

namespace {

// Records on which thread each call of the window's Interaction arrived.
class ThreadNotingInteraction : public RecordingInteraction {
public:
    // Each override notes the calling thread before handing the call to the recording base, so the
    // thread list and the recorded texts grow together, one entry per call.
    void setStatus(const QString &text) override
    {
        note();
        RecordingInteraction::setStatus(text);
    }
    void setProgress(int maximum, int position) override
    {
        note();
        RecordingInteraction::setProgress(maximum, position);
    }
    bool askYesNo(const QString &question) override
    {
        note();
        return RecordingInteraction::askYesNo(question);
    }
    void showError(const QString &text) override
    {
        note();
        RecordingInteraction::showError(text);
    }
    // Holds one entry per call of the four overrides, in arrival order; the first test requires
    // every entry to be the test's own thread.
    QList<QThread *> threads;

private:
    void note() { threads << QThread::currentThread(); }
};

// Done is only the starting value; the finished handler in runToEnd overwrites it with the
// reported outcome.
struct RunEnd {
    OperationOutcome outcome = OperationOutcome::Done;
};

// Connects to finished before start, so a worker that ends at once is still heard. afterStart runs
// after start but before the nested loop, so what it does comes before this thread delivers any
// call the worker posted. The loop quits only on finished, so an operation that never ends blocks
// the test.
RunEnd runToEnd(OperationThread &op, std::function<void()> afterStart = {})
{
    RunEnd run;
    QEventLoop loop;
    QObject::connect(&op, &OperationThread::finished, &loop, [&](OperationOutcome o) {
        run.outcome = o;
        loop.quit();
    });
    op.start();
    if (afterStart)
        afterStart();
    loop.exec();
    return run;
}

class OperationThreadTest : public ::testing::Test {
protected:
    Pharmacy p;
    ThreadNotingInteraction window;
    PlainSessionHost host;
    ExchangeSession session{p.ws.db(), p.settings(), p.dir.path(), window, host, p.clock};
};

TEST_F(OperationThreadTest, WorkRunsOnItsOwnThreadAndConnectionWhileItsWordsAndQuestionsReachThisThread)
{
    // The single queued answer is what askYesNo returns to the worker, so answer must come back
    // true.
    window.answers = {true};
    session.sftpAddressField = QStringLiteral("10.0.0.7");
    QThread *worker = nullptr;
    bool answer = false;
    QString address;
    bool ownConnection = false;
    bool continued = false;
    OperationThread op(
        session,
        [&](OperationContext &c) {
            worker = QThread::currentThread();
            // True only when the worker's Database is a different object from the workspace's but
            // opens the same file, that is, its own connection.
            ownConnection = &c.db != &p.ws.db() && c.db.path() == p.ws.db().path();
            address = c.exchange.sftpAddressField;
            c.db.exec(QStringLiteral("CREATE TABLE worker_wrote (x)"));
            // The 1001 calls must reach the window as fewer than 1001 entries (checked below), and
            // the last must still be 1000, so intermediate positions may be dropped but never the
            // final one.
            for (int i = 0; i <= 1000; ++i)
                c.ui.setProgress(1000, i);  // a flood of progress is coalesced
            c.ui.setStatus(QStringLiteral("Загрузка"));
            answer = c.ui.askYesNo(QStringLiteral("Продолжить?"));
            c.host.setWindowTitle(c.host.windowTitle() + QStringLiteral(" *"));
        },
        [&](OperationOutcome) { continued = true; });
    // The title is set after the operation is built but before it starts, and is expected back
    // with the suffix, so the worker reads the host's title as it is at run time.
    host.title = QStringLiteral("Окно");

    EXPECT_EQ(runToEnd(op).outcome, OperationOutcome::Done);
    EXPECT_TRUE(continued);
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_TRUE(ownConnection);
    EXPECT_TRUE(p.ws.db().hasTable(QStringLiteral("worker_wrote")));
    EXPECT_EQ(address, QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(answer);
    EXPECT_EQ(window.questions, QStringList{QStringLiteral("Продолжить?")});
    EXPECT_EQ(window.statuses.value(0), QStringLiteral("Загрузка"));
    ASSERT_FALSE(window.progress.isEmpty());
    EXPECT_EQ(window.progress.last(), 1000);
    EXPECT_LT(window.progress.size(), 1001);
    EXPECT_EQ(host.title, QStringLiteral("Окно *"));
    // Every Interaction call, the question included, must have been delivered on the test thread,
    // not on the worker.
    for (QThread *t : window.threads)
        EXPECT_EQ(t, QThread::currentThread());
}

TEST_F(OperationThreadTest, EachEndIsReportedOnThisThread)
{
    // Each case gives the work, whether to cancel right after start, and the outcome, errors and
    // last status the window must end with.
    const struct {
        const char *what;
        std::function<void(OperationContext &)> work;
        bool cancel;
        OperationOutcome outcome;
        QStringList errors;
        QString status;
    } cases[] = {
        {"done",
         [](OperationContext &c) { c.ui.setStatus(QStringLiteral("Готово")); },
         false,
         OperationOutcome::Done,
         {},
         QStringLiteral("Готово")},
        {"failed",
         [](OperationContext &) { throw AppError(QStringLiteral("Сервер недоступен")); },
         false,
         OperationOutcome::Failed,
         {QStringLiteral("Сервер недоступен")},
         QString()},
        // The worker waits on a question nobody answers before the stop.
        {"cancelled during a question",
         [](OperationContext &c) {
             // The stop is issued before this thread handles the posted question, so the question
             // is never shown and the outcome is Cancelled.
             if (!c.ui.askYesNo(QStringLiteral("Продолжить?")))
                 c.ui.setStatus(QStringLiteral("дальше"));  // a safe point: the stop ends it here
         },
         true,
         OperationOutcome::Cancelled,
         {},
         QStringLiteral("Операция отменена")},
        // An operation that catches the stop and shows it as an error shows nothing.
        {"cancelled and caught",
         [](OperationContext &c) {
             // Polls progress until a call throws; the expected error list is empty, so the
             // message shown from the catch must not reach the window.
             while (true) {
                 try {
                     c.ui.setProgress(10, 1);
                 } catch (const AppError &e) {
                     c.ui.showError(e.message());
                     return;
                 }
                 QThread::msleep(1);
             }
         },
         true,
         OperationOutcome::Cancelled,
         {},
         QStringLiteral("Операция отменена")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The session keeps referring to the same window object; assigning a fresh one clears
        // errors, questions and statuses left by the previous case.
        window = ThreadNotingInteraction();
        OperationThread op(session, c.work);
        // The stop comes before this thread lets any posted call run.
        const RunEnd run = runToEnd(op, [&] {
            if (c.cancel)
                op.cancel();
        });
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(window.errors, c.errors);
        EXPECT_EQ(window.questions, QStringList()) << "a question after the stop is not shown";
        // value() of index -1 gives an empty string when no status was shown, which matches the
        // failed case's empty expected status.
        EXPECT_EQ(window.statuses.value(window.statuses.size() - 1), c.status);
    }
}

TEST_F(OperationThreadTest, AWriteThatClashesWithTheWorkersTransactionIsRefusedWithAMessage)
{
    // holding tells the test the worker is inside its open transaction with a write done; release
    // lets the worker commit.
    std::promise<void> holding;
    std::promise<void> release;
    auto released = release.get_future().share();
    OperationThread op(session, [&](OperationContext &c) {
        Database::Transaction t(c.db);
        c.db.exec(QStringLiteral("CREATE TABLE held (x)"));
        holding.set_value();
        released.wait();
        t.commit();
    });
    QEventLoop loop;
    QObject::connect(&op, &OperationThread::finished, &loop, &QEventLoop::quit);
    op.start();
    holding.get_future().wait();
    // A short busy timeout makes the window's connection give up on the worker's lock quickly
    // instead of waiting for the commit, and the refusal must carry the busy message.
    p.ws.db().exec(QStringLiteral("PRAGMA busy_timeout = 300"));
    try {
        p.ws.db().exec(QStringLiteral("CREATE TABLE window_wrote (x)"));
        ADD_FAILURE() << "the write went through";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("База данных занята другой операцией. Повторите, когда она закончится."));
    }
    // Released only after the check, so the worker commits and emits finished, which quits the
    // loop.
    release.set_value();
    loop.exec();
    EXPECT_EQ(op.outcome(), OperationOutcome::Done);
    // The table written inside the worker's transaction must be visible on the window's connection
    // once it committed.
    EXPECT_TRUE(p.ws.db().hasTable(QStringLiteral("held")));
}

}  // namespace
