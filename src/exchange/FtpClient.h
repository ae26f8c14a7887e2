#pragma once

#include "ExchangeTimeouts.h"
#include "FtpProtocolLog.h"
#include "ProxySettings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CancelToken;

// Where an FTP session goes and as whom.
struct FtpEndpoint {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;

    bool sameServer(const FtpEndpoint &o) const { return host == o.host && port == o.port && user == o.user; }
};

// One FTP connection over libcurl, kept open between operations until quit().
// Binary transfers only. The working directory is the client's: each
// operation runs relative to the last changeDir(). Failures throw AppError
// with the client's error text, which lastError() keeps as well.
//
// Names travel in the server's code page: a name read by nlst() goes back
// in exactly the bytes it was listed in, and names of our own go in UTF-8
// when the server offers it (FEAT lists UTF8; then "OPTS UTF8 ON"), in
// Windows-1251 otherwise, as the distributors' Windows servers use.
//
// A server that keeps silent past a time limit is named in the error; a stop
// of the operation aborts the running request and throws OperationCancelled.
class FtpClient {
public:
    explicit FtpClient(const QString &protocolLogPath);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // A different server or account closes the live connection first.
    void configure(const FtpEndpoint &endpoint);
    void setProxy(const ProxySettings &proxy);
    // Apply from the next request on.
    void setTimeouts(const ExchangeTimeouts &timeouts) { m_timeouts = timeouts; }
    void setCancelToken(CancelToken *token) { m_cancel = token; }
    const FtpEndpoint &endpoint() const { return m_endpoint; }

    bool connected() const { return m_connected; }
    // Opens the connection and logs in.
    void connect();
    void quit();
    // Whether names of our own go in UTF-8 on this connection (else Windows-1251).
    bool utf8Names() const { return m_utf8; }

    void changeDir(const QString &dir);
    const QString &currentDir() const { return m_dir; }
    // Size of a remote file; nullopt when it is missing or the server says no.
    std::optional<qint64> size(const QString &name);
    // The local file is replaced only once the whole file has arrived.
    void get(const QString &name, const QString &localPath);
    void put(const QString &localPath, const QString &name, bool append = false);
    void remove(const QString &name);
    // NLST of the current directory filtered by the mask on this side (many
    // servers do not glob), one name a line into `localPath`; names that are
    // not plain file names are left out.
    void nlst(const QString &mask, const QString &localPath);

    QString lastError() const { return m_lastError; }

    // Bytes moved by the running transfer; a request that ends calls onRequestDone.
    std::function<void(qint64 bytes)> onProgress;
    std::function<void()> onRequestDone;

    struct Request;  // one libcurl transfer; internal

private:
    void perform(Request &request);
    // FEAT, and "OPTS UTF8 ON" where UTF8 is offered: once per connection.
    void negotiateNames();
    QByteArray urlFor(const QString &name, bool directory) const;
    QString absolute(const QString &path) const;
    // An absolute path as the server spells it.
    QByteArray wirePath(const QString &absolutePath) const;
    QByteArray encodeName(const QString &name) const;
    QString decodeListedName(const QByteArray &raw) const;

    FtpProtocolLog m_log;
    FtpEndpoint m_endpoint;
    ProxySettings m_proxy;
    ExchangeTimeouts m_timeouts;
    CancelToken *m_cancel = nullptr;
    void *m_curl = nullptr;
    void *m_multi = nullptr;
    bool m_connected = false;
    QString m_dir;
    QString m_lastError;
    bool m_utf8 = true;
    // Listed names by absolute path, with the bytes the server listed them in.
    QHash<QString, QByteArray> m_listed;
};
