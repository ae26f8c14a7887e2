#include "SftpClient.h"

#include "HostKeyStore.h"
#include "RemoteNames.h"
#include "TransferWatchdog.h"
#include "core/AppError.h"
#include "core/Cancellation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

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

// The socket a stop or a stall may shut down: only while a call runs on it,
// never once it is closed (its number may belong to another file by then).
struct SftpClient::SocketStop {
    std::mutex mutex;
    int fd = -1;
    // Last, so that its thread ends before the rest goes.
    TransferWatchdog watchdog{[this] { shutdownSocket(); }};

    void shutdownSocket()
    {
        std::lock_guard lock(mutex);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
};

// One call that waits on the server. While it runs, a stop of the operation,
// or the watchdog when no data moved for the time limit, shuts the session's
// socket down, so that a read blocked on a silent server returns at once;
// call() times the wait that failed, restart() marks data moved.
class SftpClient::Blocking {
public:
    explicit Blocking(SftpClient &c) : m_stop(c.m_stop)
    {
        {
            std::lock_guard lock(m_stop->mutex);
            m_stop->fd = int(ssh_get_fd(c.m_ssh));
        }
        m_hook.emplace(c.m_cancel, [stop = m_stop] { stop->shutdownSocket(); });
        const int limit = c.m_connecting ? c.m_timeouts.connectSeconds : c.m_timeouts.transferSeconds;
        m_stop->watchdog.arm(std::chrono::seconds(limit));
        m_call.start();
    }
    ~Blocking()
    {
        m_hook.reset();
        m_stop->watchdog.disarm();
        std::lock_guard lock(m_stop->mutex);
        m_stop->fd = -1;
    }
    Blocking(const Blocking &) = delete;
    Blocking &operator=(const Blocking &) = delete;

    const QElapsedTimer &call() const { return m_call; }
    void restart()
    {
        m_call.restart();
        m_stop->watchdog.touch();
    }

private:
    std::shared_ptr<SocketStop> m_stop;
    std::optional<CancelHookScope> m_hook;
    QElapsedTimer m_call;
};

// libssh sets itself up when it is loaded and cleans up when it is unloaded;
// an explicit ssh_init() would have to be paired with an ssh_finalize() after
// the last thread that may use it has ended.
SftpClient::SftpClient(QString hostKeyStorePath)
    : m_hostKeys(std::move(hostKeyStorePath)), m_stop(std::make_shared<SocketStop>())
{
}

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
    m_host = account.host;
    m_port = account.port;
    const QByteArray host = account.host.toUtf8();
    const QByteArray user = account.user.toUtf8();
    const unsigned int port = unsigned(account.port);
    const int no = 0;
    // The user's ~/.ssh/config and known_hosts must not change where we go or
    // which key we accept: the host-key store of the data directory decides.
    ssh_options_set(m_ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(m_ssh, SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_ssh, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_PORT, &port);
    ssh_options_set(m_ssh, SSH_OPTIONS_USER, user.constData());
    m_connecting = true;
    try {
        if (account.host.isEmpty())
            throw AppError(QStringLiteral("Не задан адрес сервера"));
        connectSocket();
        Blocking b(*this);
        setWait(m_timeouts.connectSeconds);
        checkHostKey(account);
        b.restart();
        try {
            authenticate(account, auth);
        } catch (const AppError &e) {
            fail(e.message(), b.call());
        }
        b.restart();
        m_sftp = sftp_new(m_ssh);
        if (!m_sftp)
            fail(QString::fromUtf8(ssh_get_error(m_ssh)), b.call());
        if (sftp_init(m_sftp) != SSH_OK)
            fail(QString::fromUtf8(ssh_get_error(m_ssh)), b.call());
    } catch (...) {
        m_connecting = false;
        close();
        throw;
    }
    m_connecting = false;
    setWait(m_timeouts.transferSeconds);
}

// The TCP connection and the key exchange, without blocking: a stop and the
// connect time limit are looked at while the server is awaited.
void SftpClient::connectSocket()
{
    ssh_set_blocking(m_ssh, 0);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = ssh_connect(m_ssh);
        if (rc == SSH_OK)
            break;
        if (m_cancel && m_cancel->cancelled())
            throw OperationCancelled();
        if (rc != SSH_AGAIN)
            throw AppError(QString::fromUtf8(ssh_get_error(m_ssh)));
        if (waited.elapsed() >= m_timeouts.connectSeconds * 1000LL)
            throw AppError(ConnectTimeoutMessage(m_host, m_port, m_timeouts.connectSeconds));
        const socket_t fd = ssh_get_fd(m_ssh);
        pollfd p{int(fd), POLLIN, 0};
        ::poll(&p, fd == SSH_INVALID_SOCKET ? 0 : 1, 10);
    }
    ssh_set_blocking(m_ssh, 1);
}

void SftpClient::setWait(int seconds)
{
    const long timeout = seconds;
    ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
}

void SftpClient::throwIfInterrupted(const QElapsedTimer &call) const
{
    if (m_cancel && m_cancel->cancelled())
        throw OperationCancelled();
    const int limit = m_connecting ? m_timeouts.connectSeconds : m_timeouts.transferSeconds;
    // libssh gives up after `limit` without saying that time ran out, or the
    // watchdog cut a wait libssh does not time.
    if (m_stop->watchdog.expired() || (call.isValid() && call.elapsed() >= limit * 900LL))
        throw AppError(m_connecting ? ConnectTimeoutMessage(m_host, m_port, limit)
                                    : StalledTransferMessage(m_host, m_port, limit));
}

void SftpClient::fail(const QString &text, const QElapsedTimer &call) const
{
    throwIfInterrupted(call);
    throw AppError(text);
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
    Blocking b(*this);
    Attributes a(sftp_stat(m_sftp, wire(remote).constData()));
    if (!a)
        throwIfInterrupted(b.call());
    return a != nullptr;
}

std::optional<qint64> SftpClient::size(const QString &remote)
{
    if (!m_sftp)
        return std::nullopt;
    Blocking b(*this);
    Attributes a(sftp_stat(m_sftp, wire(remote).constData()));
    if (!a) {
        throwIfInterrupted(b.call());
        return std::nullopt;
    }
    return qint64(a->size);
}

void SftpClient::download(const QString &remote, const QString &localPath)
{
    requireActive();
    Blocking b(*this);
    RemoteFile file(sftp_open(m_sftp, wire(remote).constData(), O_RDONLY, 0));
    if (!file)
        fail(sftpError(remote), b.call());
    b.restart();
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
        b.restart();
        const ssize_t n = sftp_read(file.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            out.cancelWriting();
            fail(sftpError(remote), b.call());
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
    Blocking b(*this);
    RemoteFile file(sftp_open(m_sftp, wire(remote).constData(), flags, 0644));
    if (!file)
        fail(sftpError(remote), b.call());
    if (mode == UploadMode::Append) {
        b.restart();
        const Attributes attrs(sftp_fstat(file.get()));
        if (!attrs)
            fail(sftpError(remote), b.call());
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
        b.restart();
        if (sftp_write(file.get(), chunk.constData(), size_t(chunk.size())) != chunk.size())
            fail(sftpError(remote), b.call());
        done += chunk.size();
        if (onProgress)
            onProgress(done, total);
    }
    b.restart();
    if (sftp_close(file.release()) != SSH_OK)
        fail(sftpError(remote), b.call());
}

void SftpClient::remove(const QString &remote)
{
    requireActive();
    Blocking b(*this);
    if (sftp_unlink(m_sftp, wire(remote).constData()) != SSH_OK)
        fail(sftpError(remote), b.call());
}

QStringList SftpClient::list(const QString &dir, const QString &mask)
{
    requireActive();
    const QByteArray path = wire(dir.isEmpty() ? QStringLiteral(".") : dir);
    Blocking b(*this);
    RemoteDir d(sftp_opendir(m_sftp, path.constData()));
    if (!d)
        fail(sftpError(dir), b.call());
    const QString textMask = DecodeRemoteName(mask);
    QStringList names;
    b.restart();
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
        b.restart();
    }
    // The error is read before the directory closes: closing sets its own.
    if (!sftp_dir_eof(d.get()))
        fail(sftpError(dir), b.call());
    return names;
}
