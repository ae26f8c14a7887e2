#pragma once

#include "support/TempDataDir.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The demo distributor's certificate service (scripts/demo-distributor/
// certificates.py) on a free port of 127.0.0.1, serving a directory of this
// test: answers/<code>.json and img/<name>. Started once the files are in place.
class CertificateServer {
public:
    CertificateServer();
    ~CertificateServer();

    // "{base}" in an answer becomes the server's address.
    void answer(const QString &code, const QByteArray &json);
    // The service answers this code with an HTTP status and no body.
    void failWith(const QString &code, int status);
    void image(const QString &name, const QByteArray &bytes);
    // Written as a binary PPM; the server offers it as NAME.gif.
    void gifFrom(const QString &name, const QImage &image);

    void start();
    // Serves https with a self-signed certificate for 127.0.0.1 made here by
    // openssl; caFile() is that certificate, for the client to trust.
    void startTls();
    QString caFile() const { return m_dir.file(QStringLiteral("tls/cert.pem")); }
    QString base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_port);
    }
    // Every request so far, in order.
    QList<QJsonObject> requests() const;

private:
    TempDataDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_tls = false;

    void run(const QStringList &extra);
};
