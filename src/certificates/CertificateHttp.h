#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class CancelToken;

// HTTP for the certificate service through libcurl: HTTP/1.0 requests with
// the agent and accept headers the service knows, at most 5 redirections,
// over http and https only, bodies up to a limit.
namespace certificates {

struct HttpResult {
    bool ok = false;
    QByteArray body;
    QString error;  // why it failed, for the log or the command line
};

class CertificateHttp {
public:
    // A body larger than this is refused: no certificate image is that big.
    static constexpr qint64 MaxBody = 20 * 1024 * 1024;
    // The schemes a request and its redirections may use, as libcurl names them.
    static constexpr const char *WebSchemes = "http,https";

    // (received, expected) while a body arrives; expected 0 when unknown.
    using Progress = std::function<void(qint64 received, qint64 expected)>;

    CertificateHttp();
    ~CertificateHttp();
    CertificateHttp(const CertificateHttp &) = delete;
    CertificateHttp &operator=(const CertificateHttp &) = delete;

    // Trust only the certificates in this PEM file instead of the system's
    // (a test's own TLS server).
    void setCaFile(const QString &path);
    // A stop on this token ends the transfer under way (within about a
    // second, silent server or not) and every later request with
    // OperationCancelled.
    void setCancelToken(CancelToken *token) { m_token = token; }

    // POST `url` with `form` as application/x-www-form-urlencoded.
    HttpResult post(const QString &url, const QByteArray &form, const Progress &progress = {});
    // GET `url` (already percent-encoded).
    HttpResult get(const QString &url, const Progress &progress = {});

private:
    HttpResult perform(const QString &url, const QByteArray *form, const Progress &progress);
    void *m_curl;
    QByteArray m_caFile;
    CancelToken *m_token = nullptr;
};

}  // namespace certificates
