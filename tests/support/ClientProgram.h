#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// The client program started as a user starts it, on one data directory.
class ClientProgram {
public:
    // `workingDir`: where the user runs it from (paths on its command line are relative to it).
    ClientProgram(QString binary, QString dataDir, QString workingDir = {})
        : m_binary(std::move(binary)), m_dataDir(std::move(dataDir)), m_workingDir(std::move(workingDir))
    {
    }

    struct Result {
        bool finished = false;  // false: killed, or still running at the timeout (then killed)
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Runs `args` (after --data-dir); when it has not ended after `limitMs`
    // it is killed with SIGKILL and `finished` is false.
    Result run(const QStringList &args, int limitMs = 120000) const;
    // As run(), throwing std::runtime_error with its output unless it ends with 0.
    Result runOk(const QStringList &args, int limitMs = 120000) const;

    const QString &dataDir() const { return m_dataDir; }

private:
    QString m_binary;
    QString m_dataDir;
    QString m_workingDir;
};

// The demo distributor's files (scripts/demo-distributor/tree) as its server
// keeps them: Windows-1251, CR LF. Pairs of path relative to the tree and bytes.
QList<QPair<QString, QByteArray>> DemoDistributorFiles(const QString &sourceTree);

// A pharmacy set up for the demo distributor with the client's own commands,
// as the run script does: the distributor's files and a price archive of
// `priceLines` lines on its server, the servers to use, the first
// configuration of client DEMO01, branch 1.
struct DemoPharmacy {
    QString sourceTree;  // scripts/demo-distributor/tree
    // Puts a file into the served tree (the server's account must own it).
    std::function<void(const QString &relative, const QByteArray &bytes)> write;
    std::function<void(const QString &relative)> mkdir;
    QString priceArchive = QStringLiteral("Price2.abf");
    int priceLines = 3000;
    QStringList servers;  // KEY=VALUE arguments of the "servers" command
};
void PrepareDemoPharmacy(const ClientProgram &client, const DemoPharmacy &demo);
