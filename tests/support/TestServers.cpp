/*
 * Starts real servers (sshd, pyftpdlib and several proxies) as child processes on loopback ports
 * for the exchange tests, and tears each down together with every process it spawned. Each server
 * object owns a temporary directory that holds its config, its log and a DistributorTree root. Its
 * constructor picks a free port, writes the config and hands the command to ServerProcess::start,
 * which polls the port until it accepts or the process dies. stop and signalAll find descendants
 * through /proc before or while signalling. The SFTP account is a per-process singleton, made
 * lazily by the first SshServer and deleted at static destruction.
 */
#include "TestServers.h"

#include "core/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool portAccepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Binds the port on loopback and releases it immediately: true means nothing held it at that
// moment, not that it stays free.
bool portFree(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Every descendant of `pid`, found through /proc (sshd's session children
// start their own sessions, so a process group would miss them).
QList<pid_t> descendants(pid_t pid)
{
    // Maps each parent pid to its children, built in one pass over /proc.
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &e : entries) {
        bool ok = false;
        // Entries whose names are not numbers are not processes and are skipped.
        const pid_t p = e.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        // A process that exits between the listing and the open is skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in stat is in parentheses and may itself hold spaces or ')', so fields
        // are split only after the last ')'. After it come the state, then the parent pid: "1234
        // (a b) S 1200 ..." gives fields[0] "S" and fields[1] "1200".
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1)
            children.insert(pid_t(fields[1].toInt()), p);
    }
    QList<pid_t> out;
    QList<pid_t> queue{pid};
    // Breadth-first from `pid`: each child found is both recorded and queued, so descendants at
    // any depth are collected. `pid` itself is not in the result.
    while (!queue.isEmpty()) {
        const pid_t p = queue.takeFirst();
        for (pid_t c : children.values(p)) {
            out << c;
            queue << c;
        }
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array rather than an error; used to attach a
    // server's log to an exception.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    // The text goes out as UTF-8; WriteOnly replaces any earlier content.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Runs a helper to completion; throws with its output on failure.
void run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    // Merging stderr into stdout lets the thrown message carry everything the helper printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Input is written only when given, and then the write channel is closed so a tool reading
    // stdin to its end (as chpasswd does) sees end of file.
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    // A 30-second timeout, a crash or a non-zero exit all throw with the command line and its
    // output.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                                  + QString::fromUtf8(p.readAll()))
                                     .toStdString());
}

// Runs an account tool, again while another process holds the lock of
// /etc/passwd and /etc/shadow (test binaries run side by side).
void runAccountTool(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    // Any failure is retried, not only a held lock. Attempts 0 to 51 give at most 52 runs with 100
    // ms between them, about five seconds, before the last error is rethrown.
    for (int attempt = 0;; ++attempt) {
        try {
            run(program, args, input);
            return;
        } catch (const std::exception &) {
            if (attempt > 50)
                throw;
            QThread::msleep(100);
        }
    }
}

// Test account names are this prefix followed by the owner's pid; removeStaleAccounts parses the
// pid back out.
const QString kAccountPrefix = QStringLiteral("veldana-t");

bool processAlive(pid_t pid)
{
    // Signal 0 only checks that the process exists. EPERM means it exists but cannot be signalled
    // by us, so it still counts as alive. errno is read only when kill failed.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Accounts of test processes that ended without removing theirs (killed).
void removeStaleAccounts()
{
    QFile passwd(QStringLiteral("/etc/passwd"));
    if (!passwd.open(QIODevice::ReadOnly))
        return;
    // The name is the text before the first ':'; an empty trailing line gives an empty name, which
    // the prefix test skips.
    for (const QByteArray &line : passwd.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.left(line.indexOf(':')));
        if (!name.startsWith(kAccountPrefix))
            continue;
        bool ok = false;
        // The suffix must parse as a whole number: the prefix followed by 4321 gives pid 4321. Our
        // own pid and any live pid are left alone.
        const pid_t pid = pid_t(name.mid(kAccountPrefix.size()).toInt(&ok));
        if (ok && pid > 0 && pid != ::getpid() && !processAlive(pid)) {
            try {
                runAccountTool(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("-f"), name});
            } catch (const std::exception &) {
                // another process removed it first
            }
        }
    }
}

// The SFTP account of this test process: named after the process, so that
// binaries running side by side never share one; a random password made
// for this run; no home and no shell. It is removed when the process ends;
// one a killed process left is removed by the next process that makes one.
class TestAccount {
public:
    // A function-local static is made on first call and destroyed at program exit; that
    // destruction is what removes the account.
    static TestAccount &get()
    {
        static TestAccount account;
        return account;
    }
    // Both values are fixed when the singleton is built and stay the same for the life of the
    // process.
    const QString name = kAccountPrefix + QString::number(::getpid());
    const QString password = randomPassword();

    // Once the account exists, later calls return at once. Stale accounts of dead processes are
    // removed first.
    void ensure()
    {
        if (m_made)
            return;
        removeStaleAccounts();
        // The account can already exist when an earlier, killed process had the same pid
        // (removeStaleAccounts skips our own). It is then reused rather than added again, with no
        // home and a nologin shell otherwise.
        if (!getpwnam(name.toUtf8().constData()))
            runAccountTool(QStringLiteral("/usr/sbin/useradd"),
                           {QStringLiteral("-M"), QStringLiteral("-d"), QStringLiteral("/nonexistent"),
                            QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), name});
        // chpasswd reads "user:password" lines from stdin. The password is set even on a reused
        // account, so it matches this run's random one.
        runAccountTool(QStringLiteral("/usr/sbin/chpasswd"), {},
                       (name + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
        // Set only after both tools succeed. If either throws, the next ensure tries again and the
        // destructor removes nothing.
        m_made = true;
    }

    // Runs at static destruction. A failure is printed rather than thrown, since an exception
    // leaving a destructor would terminate the process.
    ~TestAccount()
    {
        if (!m_made)
            return;
        try {
            runAccountTool(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("-f"), name});
        } catch (const std::exception &e) {
            std::fprintf(stderr, "test account %s not removed: %s\n", name.toUtf8().constData(), e.what());
        }
    }

private:
    TestAccount() = default;
    static QString randomPassword()
    {
        QFile random(QStringLiteral("/dev/urandom"));
        if (!random.open(QIODevice::ReadOnly))
            throw std::runtime_error("no /dev/urandom");
        // 18 random bytes encode to exactly 24 base64url characters with no padding, so the
        // password holds no ':' or newline that could break the chpasswd line.
        return QString::fromLatin1(random.read(18).toBase64(QByteArray::Base64UrlEncoding));
    }
    // True once the account exists with this run's password; both ensure and the destructor check
    // it.
    bool m_made = false;
};

}  // namespace

bool IsRoot()
{
    return ::geteuid() == 0;
}

// Binding to port 0 lets the kernel pick a free port, which getsockname reports. The socket is
// closed before returning, so the port is only likely to stay free until the server binds it.
int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

int FreeLoopbackPortRange(int count)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The kernel's pick only seeds the start, folded into 20000..49999. A pick of 41234 gives
        // 20000 + 11234 = 31234, and then ports 31234 to 31234+count-1 are each tried. There are
        // up to 50 candidates before giving up.
        const int low = 20000 + (FreeLoopbackPort() % 30000);
        bool all = true;
        // Stops at the first taken port, and the next attempt draws a new start.
        for (int p = low; p < low + count && all; ++p)
            all = portFree(p);
        if (all)
            return low;
    }
    throw std::runtime_error("no free port range");
}

ServerProcess::~ServerProcess()
{
    stop();
}

void ServerProcess::start(const QString &program, const QStringList &args, int port, const QString &logPath)
{
    // Both channels are appended to the same log, so a server started again on the same path adds
    // to its earlier output.
    m_log = logPath;
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(logPath, QIODevice::Append);
    m_process->setStandardErrorFile(logPath, QIODevice::Append);
    m_process->start(program, args);
    // waitForStarted covers only the launch; readiness is judged by the port below.
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("cannot start " + program.toStdString());
    // Polls up to 200 times at 50 ms, about ten seconds. It leaves early if the process has
    // already exited, for example on a bad config or a taken port.
    for (int i = 0; i < 200; ++i) {
        if (portAccepts(port))
            return;
        if (m_process->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    // The log is read before stop(), so the exception carries what the server printed. stop also
    // kills anything the server started.
    const QByteArray log = readAll(logPath);
    stop();
    throw std::runtime_error((program + QStringLiteral(" did not come up: ")).toStdString() + log.toStdString());
}

bool ServerProcess::running() const
{
    // False before start and after stop, since stop resets the pointer.
    return m_process && m_process->state() == QProcess::Running;
}

void ServerProcess::stop()
{
    if (!m_process)
        return;
    // processId is 0 once the process is gone; then only the wait and reset below run.
    const pid_t pid = pid_t(m_process->processId());
    if (pid > 0) {
        // Descendants are collected before the kill. Once the parent dies its children are
        // reparented, and a /proc walk from this pid would no longer find them.
        const QList<pid_t> children = descendants(pid);
        ::kill(pid, SIGKILL);
        for (pid_t c : children)
            ::kill(c, SIGKILL);
    }
    // Waits up to 5 s for the killed parent to finish before the QProcess is destroyed.
    m_process->waitForFinished(5000);
    m_process.reset();
}

// Used with SIGSTOP and SIGCONT, which leave the parent alive. Its children can therefore still be
// found through /proc after the parent is signalled.
void ServerProcess::signalAll(int signal)
{
    if (!m_process)
        return;
    const pid_t pid = pid_t(m_process->processId());
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    for (pid_t c : descendants(pid))
        ::kill(c, signal);
}

void ServerProcess::pause()
{
    signalAll(SIGSTOP);
}

void ServerProcess::resume()
{
    signalAll(SIGCONT);
}

// Does nothing until setOwner names a user, and nothing if that user is unknown; only a failing
// chown throws.
void DistributorTree::own(const QString &absolute) const
{
    if (m_owner.isEmpty())
        return;
    if (const passwd *pw = getpwnam(m_owner.toUtf8().constData()))
        if (::chown(absolute.toUtf8().constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("chown failed");
}

// Creates the path one level at a time: "a/b/c" visits "a", "a/b", "a/b/c". Each level this call
// makes gets the owner, and existing levels keep theirs.
void DistributorTree::mkdir(const QString &relative) const
{
    QString current;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += (current.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const std::string disk = diskPath(current).toStdString();
        std::error_code ec;
        // exists also reports false on error; create_directory then fails and this throws.
        if (!std::filesystem::exists(disk, ec)) {
            if (!std::filesystem::create_directory(disk, ec))
                throw std::runtime_error("cannot make " + disk);
            own(path(current));
        }
    }
}

QByteArray DistributorTree::diskPath(const QString &relative) const
{
    // Only the relative part is encoded; the root stays UTF-8. Windows-1251 is single-byte, so a
    // Cyrillic name becomes bytes that are not valid UTF-8. That is why clear() walks the tree by
    // bytes.
    return m_root.toUtf8() + '/' + (m_windows1251 ? text::encode(relative, Encoding::Windows1251) : relative.toUtf8());
}

void DistributorTree::write(const QString &relative, const QByteArray &bytes) const
{
    // A parent directory is made only when a '/' appears after position 0; a lone leading '/'
    // makes none.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        mkdir(relative.left(slash));
    // The file is opened by the byte path from diskPath; trunc replaces any earlier content.
    std::ofstream f(diskPath(relative).toStdString(), std::ios::binary | std::ios::trunc);
    if (!f.write(bytes.constData(), bytes.size()) || !f.flush())
        throw std::runtime_error("cannot write " + relative.toStdString());
    f.close();
    // Ownership is applied after the data is flushed and the file closed.
    own(path(relative));
}

QByteArray DistributorTree::read(const QString &relative) const
{
    // A missing or unreadable file yields an empty array, since the unopened stream gives no
    // characters.
    std::ifstream f(diskPath(relative).toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return QByteArray::fromStdString(bytes);
}

bool DistributorTree::exists(const QString &relative) const
{
    std::error_code ec;
    // Errors such as a denied permission report false rather than throwing.
    return std::filesystem::exists(diskPath(relative).toStdString(), ec);
}

void DistributorTree::clear() const
{
    // By bytes: names need not be UTF-8.
    std::error_code ec;
    // Only the root's entries go, so the root itself stays in place for the server. On an error
    // the iterator is empty and nothing is removed; removal errors are ignored.
    for (const auto &entry : std::filesystem::directory_iterator(m_root.toUtf8().toStdString(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

QString SshServer::user()
{
    // Building the singleton here fixes the name and password; only ensure() creates the account.
    return TestAccount::get().name;
}

QString SshServer::password()
{
    return TestAccount::get().password;
}

// Members are built in declaration order: m_dir comes before m_tree, so the tree root can use the
// temporary path. m_process comes last and is destroyed first, so the server dies before its
// directory is removed.
SshServer::SshServer(Auth auth) : m_auth(auth), m_tree(m_dir.path() + QStringLiteral("/tree"))
{
    // The account must exist before the tree is chowned to it and before sshd's AllowUsers names
    // it.
    TestAccount::get().ensure();
    // The account must be able to reach the tree inside our private directory.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther);
    QDir().mkpath(m_tree.root());
    m_tree.setOwner(user());
    m_tree.own(m_tree.root());
    // sshd needs /run/sshd to exist at start; mkpath leaves an existing one alone.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    // The port is chosen once and kept by restartWithNewKey.
    m_port = FreeLoopbackPort();
    // -N with an empty string gives a host key with no passphrase, so sshd can load it unattended.
    run(QStringLiteral("/usr/bin/ssh-keygen"),
        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
         QStringLiteral("-f"), m_dir.filePath(QStringLiteral("host_key"))});
    start();
}

void SshServer::start()
{
    // Password mode turns password authentication on and keyboard-interactive off; the other mode
    // flips both. A client can therefore succeed only through the chosen method.
    const bool password = m_auth == Password;
    const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
    // StrictModes no skips sshd's checks of file and directory modes under the temporary
    // directory. AllowUsers admits only this process's account, and ForceCommand starts every
    // session in the tree root.
    writeText(config, QStringLiteral("Port %1\n"
                                     "ListenAddress 127.0.0.1\n"
                                     "HostKey %2\n"
                                     "PidFile %3\n"
                                     "UsePAM yes\n"
                                     "PasswordAuthentication %4\n"
                                     "KbdInteractiveAuthentication %5\n"
                                     "PubkeyAuthentication no\n"
                                     "PermitRootLogin no\n"
                                     "AllowUsers %6\n"
                                     "StrictModes no\n"
                                     "Subsystem sftp internal-sftp\n"
                                     "ForceCommand internal-sftp -d %7\n")
                          .arg(m_port)
                          .arg(m_dir.filePath(QStringLiteral("host_key")), m_dir.filePath(QStringLiteral("sshd.pid")),
                               password ? QStringLiteral("yes") : QStringLiteral("no"),
                               password ? QStringLiteral("no") : QStringLiteral("yes"), user(), m_tree.root()));
    // sshd -t checks the config first, so a bad line throws with sshd's own message instead of a
    // wait for a port that never opens.
    run(QStringLiteral("/usr/sbin/sshd"), {QStringLiteral("-t"), QStringLiteral("-f"), config});
    // -D keeps sshd in the foreground as the QProcess child, and -e sends its log to stderr, which
    // ServerProcess appends to sshd.log.
    m_process.start(QStringLiteral("/usr/sbin/sshd"),
                    {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config}, m_port,
                    m_dir.filePath(QStringLiteral("sshd.log")));
}

void SshServer::restartWithNewKey()
{
    // The server is stopped first; clients that stored the old host key then meet a different one
    // on the same port.
    m_process.stop();
    const QString key = m_dir.filePath(QStringLiteral("host_key"));
    // ssh-keygen asks before overwriting an existing key file, so both halves of the old key are
    // removed first.
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    run(QStringLiteral("/usr/bin/ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                QStringLiteral("-N"), QString(), QStringLiteral("-f"), key});
    start();
}

FtpServer::~FtpServer()
{
    // The server is killed before the tree is emptied; m_dir, destroyed after this body, then
    // finds an empty tree.
    m_process.stop();
    m_tree.clear();
}

namespace {

// pyftpdlib as a server of the 8-bit code page: names go between the wire
// and the disk as raw bytes, and FEAT offers no UTF8 unless told to.
const char kWindows1251Ftpd[] = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, user, password, root, low, high, feat = sys.argv[1:]

class Handler(FTPHandler):
    unicode_errors = "surrogateescape"

    def ftp_FEAT(self, line):
        if feat == "utf8":
            return FTPHandler.ftp_FEAT(self, line)
        self.push("211-Features supported:\r\n EPRT\r\n EPSV\r\n MDTM\r\n REST STREAM\r\n SIZE\r\n")
        self.respond("211 End FEAT.")

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.passive_ports = range(int(low), int(high) + 1)
FTPServer(("127.0.0.1", int(port)), Handler).serve_forever()
)";

}  // namespace

FtpServer::FtpServer(Names names) : m_tree(m_dir.path() + QStringLiteral("/tree"))
{
    // The root is made up front so a file can be written to the tree before the server runs.
    QDir().mkpath(m_tree.root());
    m_port = FreeLoopbackPort();
    // The passive range is reserved before either start, so the server and an HTTP proxy in front
    // of it use the same PassiveCount ports.
    m_passiveLow = FreeLoopbackPortRange(PassiveCount);
    if (names != Utf8Names) {
        // Both Windows-1251 modes store names the same way on disk; they differ only in what FEAT
        // offers.
        m_tree.setWindows1251Names(true);
        const QString script = m_dir.filePath(QStringLiteral("ftpd_1251.py"));
        writeText(script, QString::fromLatin1(kWindows1251Ftpd));
        // Arguments follow the script's argv unpacking: port, user, password, root, passive low
        // and high, and the FEAT mode. "none" keeps UTF8 out of FEAT; "utf8" lets the library
        // answer FEAT itself.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {script, QString::number(m_port), user(), password(), m_tree.root(),
                         QString::number(m_passiveLow), QString::number(m_passiveLow + PassiveCount - 1),
                         names == Windows1251Names ? QStringLiteral("none") : QStringLiteral("utf8")},
                        m_port, m_dir.filePath(QStringLiteral("ftpd.log")));
        return;
    }
    // -w grants write access, and -r gives the passive range as low-high: a low of 31234 gives
    // 31234-31237.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-u"),
                     user(), QStringLiteral("-P"), password(), QStringLiteral("-d"), m_tree.root(),
                     QStringLiteral("-w"), QStringLiteral("-r"),
                     QStringLiteral("%1-%2").arg(m_passiveLow).arg(m_passiveLow + PassiveCount - 1)},
                    m_port, m_dir.filePath(QStringLiteral("ftpd.log")));
}

// Each kind starts a different proxy on its own free port, logging to proxy.log in a private
// directory; only HttpBasic reads `ftp`.
ProxyServer::ProxyServer(Kind kind, const FtpServer &ftp)
{
    m_port = FreeLoopbackPort();
    const QString log = m_dir.filePath(QStringLiteral("proxy.log"));
    const QString config = m_dir.filePath(QStringLiteral("proxy.conf"));
    switch (kind) {
    case Socks5Login:
        // Clients must log in with ProxyServer's user and password.
        m_process.start(QStringLiteral("/usr/bin/microsocks"),
                        {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-u"), user(), QStringLiteral("-P"), password()},
                        m_port, log);
        break;
    case Socks4:
        // No authentication is asked of clients. Only loopback addresses are let through, and bind
        // and bindreply are allowed besides connect, so a client can ask the proxy to accept an
        // incoming connection.
        writeText(config, QStringLiteral("logoutput: stderr\n"
                                         "internal: 127.0.0.1 port = %1\n"
                                         "external: 127.0.0.1\n"
                                         "clientmethod: none\n"
                                         "socksmethod: none\n"
                                         "user.privileged: root\n"
                                         "user.unprivileged: nobody\n"
                                         "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                                         "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: bind connect "
                                         "bindreply }\n")
                              .arg(m_port));
        // The pid file is kept inside the private directory.
        m_process.start(QStringLiteral("/usr/sbin/danted"),
                        {QStringLiteral("-f"), config, QStringLiteral("-p"),
                         m_dir.filePath(QStringLiteral("danted.pid")), QStringLiteral("-N"), QStringLiteral("1")},
                        m_port, log);
        break;
    case HttpBasic: {
        // tinyproxy limits CONNECT to the listed ports, so the control port and every passive port
        // are listed. Control 40000 with passive 31234 gives five ConnectPort lines.
        QString ports = QStringLiteral("ConnectPort %1\n").arg(ftp.port());
        for (int p = ftp.passiveLow(); p < ftp.passiveLow() + FtpServer::PassiveCount; ++p)
            ports += QStringLiteral("ConnectPort %1\n").arg(p);
        writeText(config, QStringLiteral("Port %1\n"
                                         "Listen 127.0.0.1\n"
                                         "Timeout 60\n"
                                         "MaxClients 20\n"
                                         "Allow 127.0.0.1\n"
                                         "BasicAuth %2 %3\n"
                                         "%4")
                              .arg(m_port)
                              .arg(user(), password(), ports));
        // -d keeps tinyproxy in the foreground as the child process.
        m_process.start(QStringLiteral("/usr/bin/tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), config},
                        m_port, log);
        break;
    }
    case FtpUserAtHost:
        // AllowMagicUser lets a client log in as user@host:port so the proxy connects on to that
        // server, using passive mode towards it.
        writeText(config, QStringLiteral("[-Global-]\n"
                                         "Port %1\n"
                                         "Listen 127.0.0.1\n"
                                         "AllowMagicUser yes\n"
                                         "User nobody\n"
                                         "Group nogroup\n"
                                         "ServerType standalone\n"
                                         "DestinationTransferMode passive\n")
                              .arg(m_port));
        m_process.start(QStringLiteral("/usr/sbin/ftp-proxy"),
                        {QStringLiteral("-d"), QStringLiteral("-n"), QStringLiteral("-f"), config}, m_port, log);
        break;
    }
}

// Each suite's pointer is set in SetUpTestSuite and cleared in TearDownTestSuite.
// PasswordSshSuite's stays null without root, which makes SetUp skip.
FtpServer *FtpSuite::server = nullptr;
SshServer *PasswordSshSuite::server = nullptr;
