#pragma once

#include "core/Cancellation.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Database;
class ExchangeSession;
class Interaction;
class QThread;
class SessionHost;
class Settings;
class ThreadRelay;

// What an operation's domain function gets on the worker: its own
// connection to the database file, the shared settings, the relayed
// Interaction and SessionHost (the stop is checked at their status and
// progress calls), and an exchange session built on them.
struct OperationContext {
    Database &db;
    Settings &settings;
    Interaction &ui;
    SessionHost &host;
    ExchangeSession &exchange;
    CancelToken &token;
};

enum class OperationOutcome { Done, Cancelled, Failed };

// Runs one operation's domain function on a worker thread. Everything it
// takes from the window is copied from the window's exchange session when
// it starts: the database file, the settings, the data directory, the clock
// and the per-run "Адрес" and "SFTP-порт" fields. When the worker ends, on
// this object's (the window's) thread: a failure is shown as an error, a
// stop as "Операция отменена" on the status line; then `finished` is
// emitted and then the continuation runs (a refresh of the grids, the next
// operation).
class OperationThread : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(OperationContext &)>;
    using Continuation = std::function<void(OperationOutcome)>;

    OperationThread(ExchangeSession &windowSession, Work work, Continuation then = {}, QObject *parent = nullptr);
    // A worker still running is cancelled and waited for; its notices and
    // questions are dropped.
    ~OperationThread() override;

    void start();
    // From this object's thread: the operation stops at its next safe
    // point; a question it waits on answers "no".
    void cancel();
    bool running() const { return m_thread != nullptr; }
    OperationOutcome outcome() const { return m_outcome; }
    // The error text of a failed run.
    const QString &errorText() const { return m_error; }

    static QString cancelledText() { return QStringLiteral("Операция отменена"); }

Q_SIGNALS:
    void finished(OperationOutcome outcome);

private:
    struct Result;
    void workerEnded();

    ExchangeSession &m_window;
    Work m_work;
    Continuation m_then;
    CancelToken m_token;
    std::shared_ptr<ThreadRelay> m_relay;
    std::shared_ptr<Result> m_result;
    QThread *m_thread = nullptr;
    OperationOutcome m_outcome = OperationOutcome::Done;
    QString m_error;
};
