#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

    // An error counts as "no".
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

    static constexpr long TimeoutSeconds = 60;

private:
    void checkHostKey(const SftpAccount &account);
    void authenticate(const SftpAccount &account, Auth auth);
    QString sftpError(const QString &what) const;
    void requireActive() const;

    QString m_hostKeys;
    ssh_session_struct *m_ssh = nullptr;
    sftp_session_struct *m_sftp = nullptr;
};
