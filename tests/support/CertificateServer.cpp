/*
 * Runs a Python script as a child process serving files from a temporary directory over HTTP or
 * HTTPS. answer, failWith, image and gifFrom write files under answers/ and img/ before start or
 * startTls launches the script on that directory and reads the port from its first line of output.
 * requests() reads back the log the script writes, one JSON object per line.
 */
#include "CertificateServer.h"

#include <QDir>
#include <QProcess>
#include <QImage>
#include <QJsonDocument>
#include <gtest/gtest.h>

CertificateServer::CertificateServer()
{
    // Both subdirectories exist from the start, so the writers can put files in them.
    QDir(m_dir.path()).mkpath(QStringLiteral("answers"));
    QDir(m_dir.path()).mkpath(QStringLiteral("img"));
}

CertificateServer::~CertificateServer()
{
    // Kills the script only if it still runs, then waits up to five seconds so it does not outlive
    // the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void CertificateServer::answer(const QString &code, const QByteArray &json)
{
    m_dir.write(QStringLiteral("answers/") + code + QStringLiteral(".json"), json);
}

void CertificateServer::image(const QString &name, const QByteArray &bytes)
{
    m_dir.write(QStringLiteral("img/") + name, bytes);
}

void CertificateServer::gifFrom(const QString &name, const QImage &image)
{
    // Converted to RGB32 first so the PPM is written the same way whatever the source image's
    // format.
    image.convertToFormat(QImage::Format_RGB32)
        .save(m_dir.file(QStringLiteral("img/") + name + QStringLiteral(".ppm")), "PPM");
}

void CertificateServer::failWith(const QString &code, int status)
{
    m_dir.write(QStringLiteral("answers/") + code + QStringLiteral(".status"), QByteArray::number(status));
}

void CertificateServer::start()
{
    run({});
}

void CertificateServer::startTls()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("tls"));
    const QString key = m_dir.file(QStringLiteral("tls/key.pem"));
    QProcess openssl;
    // Makes a self-signed key and certificate for the loopback address with a matching
    // subjectAltName; -nodes leaves the key unencrypted so the script can read it without a
    // passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out",
                   caFile()});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // Set before run so base() reports https once the server is up.
    m_tls = true;
    run({QStringLiteral("--tls"), caFile(), key});
}

void CertificateServer::run(const QStringList &extra)
{
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(VELDANA_CERTIFICATE_SERVER), m_dir.path()} + extra);
    ASSERT_TRUE(m_process.waitForStarted(10000));
    // The script's first output line holds its port; a line that is not a number gives 0 and fails
    // the check below. An ASSERT here returns only from run, not from the calling test.
    ASSERT_TRUE(m_process.waitForReadyRead(20000)) << m_process.readAllStandardError().toStdString();
    m_port = m_process.readLine().trimmed().toInt();
    ASSERT_GT(m_port, 0);
}

QList<QJsonObject> CertificateServer::requests() const
{
    QList<QJsonObject> out;
    // Empty lines, such as the one after the final newline, are skipped.
    for (const QByteArray &line : m_dir.read(QStringLiteral("requests.log")).split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}
