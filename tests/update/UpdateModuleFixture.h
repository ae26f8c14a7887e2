#pragma once

#include "support/TestServers.h"
#include "update/ModuleSignature.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

// The distributor's side of an update: a key pair from a fixed seed, and an
// update module that is a shell script recording in its working directory
// (the client's data directory) that it ran.
namespace updatefixture {

inline QByteArray seed(char fill)
{
    return QByteArray(32, fill);
}
inline const QByteArray kDistributorSeed = seed('\x11');
inline const QByteArray kStrangerSeed = seed('\x22');

inline QString publicKey()
{
    return update::PublicKeyOfSeed(kDistributorSeed);
}

// A module whose run leaves "<tag>" in "module-ran.txt".
inline QByteArray moduleScript(const QByteArray &tag)
{
    return "#!/bin/sh\necho " + tag + " >> module-ran.txt\n";
}

// Writes the module under `path` and, unless `signer` is empty, its
// signature as `path` + ".sig".
inline void writeSignedModule(const QString &path, const QByteArray &script, const QByteArray &signer)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size())
        throw std::runtime_error("cannot write the module");
    f.close();
    if (!signer.isEmpty()) {
        const QString e = update::SignModule(signer, path, update::SignaturePath(path));
        if (!e.isEmpty())
            throw std::runtime_error(e.toStdString());
    }
}

// What the started modules left in `dir`, once `expected` lines are there
// (a detached start returns before the script has run) or after a generous
// wait.
inline QByteArray moduleRuns(const QString &dir, int expected, const QString &file = QStringLiteral("module-ran.txt"))
{
    const QString path = dir + QLatin1Char('/') + file;
    QDeadlineTimer deadline(20000);
    QByteArray runs;
    while (true) {
        QFile f(path);
        runs = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (runs.count('\n') >= expected || deadline.hasExpired())
            return runs;
        QThread::msleep(20);
    }
}

}  // namespace updatefixture
