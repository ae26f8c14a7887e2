#pragma once

#include <QObject>
#include <QStringList>

class Database;
class Interaction;
class QTimer;

// The rejection files the poller downloaded, waiting in `<data>/poller/`
// until they are stored in `Rejection`. A file leaves the folder once it is
// stored, or, when it cannot be read as a rejection file, is moved to the
// data directory and named on the status line; after any other failure it
// stays and the next run hands it over again.
//
// Imports run on the window's connection, on this (the user-interface)
// thread, but never while that connection holds a transaction: an
// operation's progress lets queued events run in the middle of its own
// transaction, so a hand-over that lands then waits until it has ended.
// Nothing here opens a dialog: what the user should know goes to the
// status line.
class PollerInbox : public QObject {
    Q_OBJECT
public:
    PollerInbox(Database &db, const QString &dataDir, Interaction &window, QObject *parent = nullptr);

    // A file in the folder: imported now when the connection is free, else
    // as soon as it is. A file handed over twice is imported once.
    void handOver(const QString &path);
    // While held (an operation of the window writes on its own connection),
    // hand-overs wait; released, the waiting files are imported.
    void setHeld(bool held);
    // Says `text` on the status line.
    void tell(const QString &text);
    // Files handed over and not yet imported.
    const QStringList &waiting() const { return m_waiting; }

    static constexpr int RetryMs = 200;

Q_SIGNALS:
    // Rejections were stored: the views that show them refresh.
    void imported();

private:
    void importWaiting();
    bool connectionBusy() const;

    Database &m_db;
    QString m_dataDir;
    Interaction &m_window;
    QStringList m_waiting;
    QTimer *m_retry;
    bool m_held = false;
};
