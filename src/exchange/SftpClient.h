#pragma once

#include "ExchangeTimeouts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CancelToken;
class QElapsedTimer;

struct ssh_session_struct;
struct sftp_session_struct;

// Where an SFTP session goes and as whom.
struct SftpAccount {
    QString host;
    int port = 22;
    QString user;
    QString password;
};

// One SFTP connection over libssh. Remote paths are in wire form (see
// EncodeRemoteName): plain ASCII paths pass as they are. Failures of
// transfers throw AppError with the server's or the library's text.
class SftpClient {
public:
    enum class Auth {
        PasswordOnly,        // the direct server
        PasswordOrKeyboard,  // the hosted server; prompts get the password
    };
    enum class UploadMode { Overwrite, Append };

    explicit SftpClient(QString hostKeyStorePath);
    ~SftpClient();
    SftpClient(const SftpClient &) = delete;
    SftpClient &operator=(const SftpClient &) = delete;

    // Connects, checks the host key against the store, authenticates once and
    // starts SFTP. Throws AppError; the client is closed afterwards.
    void open(const SftpAccount &account, Auth auth);
    void close();
    bool active() const { return m_sftp != nullptr; }

    // Apply from the next call on.
    void setTimeouts(const ExchangeTimeouts &timeouts) { m_timeouts = timeouts; }
    void setCancelToken(CancelToken *token) { m_cancel = token; }

    // An error counts as "no"; a stop or a stall does not.
    bool exists(const QString &remote);
    std::optional<qint64> size(const QString &remote);
    // The local file is replaced only once the whole file has arrived.
    void download(const QString &remote, const QString &localPath);
    void upload(const QString &localPath, const QString &remote, UploadMode mode = UploadMode::Overwrite);
    void remove(const QString &remote);
    // Names (wire form) of the files and directories in `dir` matching the
    // mask; names that are not plain file names are left out.
    QStringList list(const QString &dir, const QString &mask);

    // Bytes done and total of the running transfer.
    std::function<void(qint64 done, qint64 total)> onProgress;

    struct SocketStop;  // internal

private:
    class Blocking;
    void connectSocket();
    void setWait(int seconds);
    // Throws for a stop or a stall of the call timed by `call`, else AppError(text).
    [[noreturn]] void fail(const QString &text, const QElapsedTimer &call) const;
    void throwIfInterrupted(const QElapsedTimer &call) const;
    void checkHostKey(const SftpAccount &account);
    void authenticate(const SftpAccount &account, Auth auth);
    QString sftpError(const QString &what) const;
    void requireActive() const;

    QString m_hostKeys;
    ExchangeTimeouts m_timeouts;
    CancelToken *m_cancel = nullptr;
    std::shared_ptr<SocketStop> m_stop;
    QString m_host;
    int m_port = 0;
    bool m_connecting = false;
    ssh_session_struct *m_ssh = nullptr;
    sftp_session_struct *m_sftp = nullptr;
};
