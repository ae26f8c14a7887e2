#include "SftpClient.h"

#include "HostKeyStore.h"
#include "RemoteNames.h"
#include "core/AppError.h"

#include <QFile>
#include <QSaveFile>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <memory>

namespace {

// Paths in wire form carry bytes; a path holding characters beyond Latin-1
// is plain text and is sent as UTF-8.
QByteArray wire(const QString &path)
{
    for (QChar c : path)
        if (c.unicode() > 0xFF)
            return path.toUtf8();
    return path.toLatin1();
}

QString sftpErrorText(int code)
{
    switch (code) {
    case SSH_FX_NO_SUCH_FILE:
        return QStringLiteral("No such file");
    case SSH_FX_PERMISSION_DENIED:
        return QStringLiteral("Permission denied");
    case SSH_FX_NO_CONNECTION:
        return QStringLiteral("No connection");
    case SSH_FX_CONNECTION_LOST:
        return QStringLiteral("Connection lost");
    case SSH_FX_OP_UNSUPPORTED:
        return QStringLiteral("Operation unsupported");
    case SSH_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("File already exists");
    default:
        return QStringLiteral("Failure");
    }
}

struct FileCloser {
    void operator()(sftp_file_struct *f) const { sftp_close(f); }
};
using RemoteFile = std::unique_ptr<sftp_file_struct, FileCloser>;

struct AttributesFree {
    void operator()(sftp_attributes_struct *a) const { sftp_attributes_free(a); }
};
using Attributes = std::unique_ptr<sftp_attributes_struct, AttributesFree>;

struct DirCloser {
    void operator()(sftp_dir_struct *d) const { sftp_closedir(d); }
};
using RemoteDir = std::unique_ptr<sftp_dir_struct, DirCloser>;

constexpr qsizetype kChunk = 32 * 1024;

}  // namespace

// libssh sets itself up when it is loaded and cleans up when it is unloaded;
// an explicit ssh_init() would have to be paired with an ssh_finalize() after
// the last thread that may use it has ended.
SftpClient::SftpClient(QString hostKeyStorePath) : m_hostKeys(std::move(hostKeyStorePath)) {}

SftpClient::~SftpClient()
{
    close();
}

void SftpClient::close()
{
    if (m_sftp) {
        sftp_free(m_sftp);
        m_sftp = nullptr;
    }
    if (m_ssh) {
        if (ssh_is_connected(m_ssh))
            ssh_disconnect(m_ssh);
        ssh_free(m_ssh);
        m_ssh = nullptr;
    }
}

void SftpClient::open(const SftpAccount &account, Auth auth)
{
    close();
    m_ssh = ssh_new();
    if (!m_ssh)
        throw AppError(QStringLiteral("libssh: out of memory"));
    const QByteArray host = account.host.toUtf8();
    const QByteArray user = account.user.toUtf8();
    const unsigned int port = unsigned(account.port);
    const long timeout = TimeoutSeconds;
    const int no = 0;
    // The user's ~/.ssh/config and known_hosts must not change where we go or
    // which key we accept: the host-key store of the data directory decides.
    ssh_options_set(m_ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(m_ssh, SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_ssh, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_PORT, &port);
    ssh_options_set(m_ssh, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    try {
        if (account.host.isEmpty())
            throw AppError(QStringLiteral("Не задан адрес сервера"));
        if (ssh_connect(m_ssh) != SSH_OK)
            throw AppError(QString::fromUtf8(ssh_get_error(m_ssh)));
        checkHostKey(account);
        authenticate(account, auth);
        m_sftp = sftp_new(m_ssh);
        if (!m_sftp)
            throw AppError(QString::fromUtf8(ssh_get_error(m_ssh)));
        if (sftp_init(m_sftp) != SSH_OK)
            throw AppError(QString::fromUtf8(ssh_get_error(m_ssh)));
    } catch (...) {
        close();
        throw;
    }
}

void SftpClient::checkHostKey(const SftpAccount &account)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(m_ssh, &key) != SSH_OK)
        throw AppError(QString::fromUtf8(ssh_get_error(m_ssh)));
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    const int rc = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength);
    ssh_key_free(key);
    if (rc != SSH_OK)
        throw AppError(QStringLiteral("Не удалось получить ключ сервера"));
    char *text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    ssh_clean_pubkey_hash(&hash);
    const QString fingerprint = QString::fromLatin1(text);
    ssh_string_free_char(text);

    HostKeyStore store(m_hostKeys);
    switch (store.check(account.host, account.port, fingerprint)) {
    case HostKeyStore::Match:
        return;
    case HostKeyStore::Unknown:
        store.remember(account.host, account.port, fingerprint);
        return;
    case HostKeyStore::Changed:
        throw AppError(QStringLiteral("Ключ сервера %1:%2 изменился (%3); соединение отклонено")
                           .arg(account.host)
                           .arg(account.port)
                           .arg(fingerprint));
    }
}

void SftpClient::authenticate(const SftpAccount &account, Auth auth)
{
    if (ssh_userauth_none(m_ssh, nullptr) == SSH_AUTH_SUCCESS)
        return;
    const int methods = ssh_userauth_list(m_ssh, nullptr);
    const QByteArray password = account.password.toUtf8();
    int rc = SSH_AUTH_DENIED;
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        rc = ssh_userauth_password(m_ssh, nullptr, password.constData());
    } else if (auth == Auth::PasswordOrKeyboard && (methods & SSH_AUTH_METHOD_INTERACTIVE)) {
        rc = ssh_userauth_kbdint(m_ssh, nullptr, nullptr);
        while (rc == SSH_AUTH_INFO) {
            const int prompts = ssh_userauth_kbdint_getnprompts(m_ssh);
            for (int i = 0; i < prompts; ++i)
                ssh_userauth_kbdint_setanswer(m_ssh, unsigned(i), password.constData());
            rc = ssh_userauth_kbdint(m_ssh, nullptr, nullptr);
        }
    } else {
        throw AppError(QStringLiteral("Сервер не принимает вход по паролю"));
    }
    if (rc != SSH_AUTH_SUCCESS) {
        const QString detail = QString::fromUtf8(ssh_get_error(m_ssh));
        throw AppError(QStringLiteral("Неверное имя пользователя или пароль")
                       + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')')));
    }
}

void SftpClient::requireActive() const
{
    if (!m_sftp)
        throw AppError(QStringLiteral("Нет соединения с сервером SFTP"));
}

QString SftpClient::sftpError(const QString &what) const
{
    const int code = m_sftp ? sftp_get_error(m_sftp) : SSH_FX_NO_CONNECTION;
    QString text = sftpErrorText(code);
    if (code == SSH_FX_FAILURE || code == SSH_FX_CONNECTION_LOST || code == SSH_FX_NO_CONNECTION) {
        const QString detail = QString::fromUtf8(ssh_get_error(m_ssh));
        if (!detail.isEmpty())
            text += QStringLiteral(": ") + detail;
    }
    return text + QStringLiteral(" (") + DecodeRemoteName(what) + QLatin1Char(')');
}

bool SftpClient::exists(const QString &remote)
{
    if (!m_sftp)
        return false;
    Attributes a(sftp_stat(m_sftp, wire(remote).constData()));
    return a != nullptr;
}

std::optional<qint64> SftpClient::size(const QString &remote)
{
    if (!m_sftp)
        return std::nullopt;
    Attributes a(sftp_stat(m_sftp, wire(remote).constData()));
    if (!a)
        return std::nullopt;
    return qint64(a->size);
}

void SftpClient::download(const QString &remote, const QString &localPath)
{
    requireActive();
    RemoteFile file(sftp_open(m_sftp, wire(remote).constData(), O_RDONLY, 0));
    if (!file)
        throw AppError(sftpError(remote));
    Attributes attrs(sftp_fstat(file.get()));
    const qint64 total = attrs ? qint64(attrs->size) : 0;

    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(localPath, out.errorString()));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);
    for (;;) {
        const ssize_t n = sftp_read(file.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            out.cancelWriting();
            throw AppError(sftpError(remote));
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(localPath, out.errorString()));
        }
        done += n;
        if (onProgress)
            onProgress(done, total);
    }
    if (!out.commit())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(localPath, out.errorString()));
}

void SftpClient::upload(const QString &localPath, const QString &remote, UploadMode mode)
{
    requireActive();
    QFile in(localPath);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(localPath, in.errorString()));
    // Appending writes from the file's end as it is now. O_APPEND is not asked
    // of libssh: its sftp_open then stats the file and drops those attributes
    // unfreed (0.10), a leak on every append.
    const int flags = O_WRONLY | O_CREAT | (mode == UploadMode::Append ? 0 : O_TRUNC);
    RemoteFile file(sftp_open(m_sftp, wire(remote).constData(), flags, 0644));
    if (!file)
        throw AppError(sftpError(remote));
    if (mode == UploadMode::Append) {
        const Attributes attrs(sftp_fstat(file.get()));
        if (!attrs)
            throw AppError(sftpError(remote));
        if (!(attrs->flags & SSH_FILEXFER_ATTR_SIZE))
            throw AppError(QStringLiteral("Сервер не сообщил размер файла (%1)").arg(DecodeRemoteName(remote)));
        sftp_seek64(file.get(), attrs->size);
    }
    const qint64 total = in.size();
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(localPath, in.errorString()));
        if (sftp_write(file.get(), chunk.constData(), size_t(chunk.size())) != chunk.size())
            throw AppError(sftpError(remote));
        done += chunk.size();
        if (onProgress)
            onProgress(done, total);
    }
    if (sftp_close(file.release()) != SSH_OK)
        throw AppError(sftpError(remote));
}

void SftpClient::remove(const QString &remote)
{
    requireActive();
    if (sftp_unlink(m_sftp, wire(remote).constData()) != SSH_OK)
        throw AppError(sftpError(remote));
}

QStringList SftpClient::list(const QString &dir, const QString &mask)
{
    requireActive();
    const QByteArray path = wire(dir.isEmpty() ? QStringLiteral(".") : dir);
    RemoteDir d(sftp_opendir(m_sftp, path.constData()));
    if (!d)
        throw AppError(sftpError(dir));
    const QString textMask = DecodeRemoteName(mask);
    QStringList names;
    while (Attributes a{sftp_readdir(m_sftp, d.get())}) {
        const QString name = QString::fromLatin1(a->name);
        const QString text = DecodeRemoteName(name);
        if (text == QLatin1String(".") || text == QLatin1String(".."))
            continue;
        // A name that is not UTF-8 (a Windows-1251 one) cannot be sent back in
        // its own bytes from its text: left alone, so it stops no other file.
        if (text.contains(QChar::ReplacementCharacter))
            continue;
        if (IsSafeRemoteName(text) && MatchesMask(text, textMask))
            names << name;
    }
    // The error is read before the directory closes: closing sets its own.
    if (!sftp_dir_eof(d.get()))
        throw AppError(sftpError(dir));
    return names;
}
