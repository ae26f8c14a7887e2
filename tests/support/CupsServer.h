#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private CUPS scheduler on 127.0.0.1 with one cups-pdf queue: its own
// configuration, spool, cache and logs in a temporary directory, and the
// queue's PDFs written to outDir(). Clients reach it through CUPS_SERVER
// (address()). The cups-pdf backend reads its settings from /etc/cups only:
// the queue's own file there (cups-pdf-QUEUE.conf) is made here and removed
// with the server.
class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Empty when the server runs; otherwise why it cannot here.
    const QString &skipReason() const { return m_skip; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    const QString &queue() const { return m_queue; }
    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }
    // Jobs the queue has turned into PDF files so far.
    int finishedJobs() const;
    // The newest PDF once more than `jobsBefore` jobs are finished; empty after `limitMs`.
    QString waitForPdf(int jobsBefore, int limitMs) const;
    // The scheduler's and the backend's logs, for a failure message.
    QString logs() const;

private:
    void start();
    void stop();

    QTemporaryDir m_dir;
    QString m_queue;
    QString m_backendConf;
    int m_port = 0;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_skip;
};
