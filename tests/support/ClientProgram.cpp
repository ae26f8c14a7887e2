/*
 * Drives the client binary as a separate process for end-to-end tests and prepares a demo pharmacy
 * with it. run starts the binary with --data-dir first, waits with a time limit and collects both
 * output streams; runOk turns an unfinished run or a non-zero exit into an exception carrying that
 * output. DemoDistributorFiles converts a source tree to the encoding and line ends the server
 * keeps, and PrepareDemoPharmacy writes those files, builds and places a price archive, then runs
 * the servers and configure commands in that order.
 */
#include "ClientProgram.h"

#include "core/TextCodec.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

ClientProgram::Result ClientProgram::run(const QStringList &args, int limitMs) const
{
    QProcess p;
    p.setWorkingDirectory(m_workingDir);
    p.start(m_binary, QStringList{QStringLiteral("--data-dir"), m_dataDir} + args);
    Result r;
    // Failing to start within ten seconds throws rather than returning a Result.
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start " + m_binary.toStdString());
    r.finished = p.waitForFinished(limitMs);
    if (!r.finished) {
        p.kill();  // SIGKILL
        p.waitForFinished(10000);
    }
    // An exit code is reported only for a normal exit; a crash or a kill gives -1.
    r.exitCode = r.finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Read after the process ended, so both streams hold everything it wrote.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ClientProgram::Result ClientProgram::runOk(const QStringList &args, int limitMs) const
{
    const Result r = run(args, limitMs);
    if (!r.finished || r.exitCode != 0)
        throw std::runtime_error(
            (args.join(QLatin1Char(' ')) + QStringLiteral(" ended with %1: ").arg(r.exitCode) + r.out + r.err)
                .toStdString());
    return r;
}

QList<QPair<QString, QByteArray>> DemoDistributorFiles(const QString &sourceTree)
{
    // As iconv and sed make them in the run script.
    const QString firstOfMonth = QDate::currentDate().toString(QStringLiteral("01.MM.yyyy"));
    QList<QPair<QString, QByteArray>> out;
    const QDir source(sourceTree);
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.toStdString());
        QByteArray ansi;
        // Empty lines are dropped, the one after a trailing newline included; every kept line gets
        // the placeholder replaced, is encoded and ends with CR LF.
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                ansi += text::encode(QString::fromUtf8(line).replace(QStringLiteral("@FIRST_OF_MONTH@"), firstOfMonth),
                                     Encoding::Windows1251)
                        + "\r\n";
        // Paths are relative to the tree's root, as demo.write expects.
        out.append({source.relativeFilePath(file), ansi});
    }
    return out;
}

void PrepareDemoPharmacy(const ClientProgram &client, const DemoPharmacy &demo)
{
    for (const auto &[relative, bytes] : DemoDistributorFiles(demo.sourceTree))
        demo.write(relative, bytes);
    demo.mkdir(QStringLiteral("log"));
    // The archive is made aside and handed to the tree, which owns what it holds.
    QTemporaryDir scratch;
    // The scratch directory and the archive in it are removed when this function returns, after
    // the copy below.
    const QString archive = scratch.filePath(demo.priceArchive);
    client.runOk({QStringLiteral("demo-price-archive"), QStringLiteral("--out"), archive, QStringLiteral("--lines"),
                  QString::number(demo.priceLines)});
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no price archive");
    // The archive reaches the served tree through demo.write, like the distributor's files.
    demo.write(demo.priceArchive, f.readAll());
    // The servers must be set before configure runs.
    client.runOk(QStringList{QStringLiteral("servers")} + demo.servers);
    client.runOk({QStringLiteral("configure"), QStringLiteral("--client"), QStringLiteral("DEMO01"),
                  QStringLiteral("--branch"), QStringLiteral("1")});
}
