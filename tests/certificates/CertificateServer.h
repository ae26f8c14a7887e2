#pragma once

#include "support/TempDataDir.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The demo distributor's certificate service (scripts/demo-distributor/
// certificates.py) on a free port of 127.0.0.1, serving a directory of this
// test: answers/<code>.json and img/<name>. Started once the files are in place.
class CertificateServer
{
public:
    CertificateServer();
    ~CertificateServer();

    // "{base}" in an answer becomes the server's address.
    void answer(const QString &code, const QByteArray &json);
    void image(const QString &name, const QByteArray &bytes);
    // Written as a binary PPM; the server offers it as NAME.gif.
    void gifFrom(const QString &name, const QImage &image);

    void start();
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Every request so far, in order.
    QList<QJsonObject> requests() const;

private:
    TempDataDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
