#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Real servers on 127.0.0.1 for the exchange tests, each on a free port, each
// killed with everything it started when the object goes.

int FreeLoopbackPort();
// Several consecutive free ports (an FTP passive range).
int FreeLoopbackPortRange(int count);
bool IsRoot();

// A server process with its log; waits until its port accepts connections.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Throws std::runtime_error with the server's log when it does not come up.
    void start(const QString &program, const QStringList &args, int port, const QString &logPath);
    // Kills the process and every process it started: connections drop at once.
    void stop();
    bool running() const;
    // SIGSTOP / SIGCONT to the process and every process it started: a
    // server that keeps its connections open and says nothing.
    void pause();
    void resume();

private:
    void signalAll(int signal);

    std::unique_ptr<QProcess> m_process;
    QString m_log;
};

// A tree of "distributor" files served by one of the servers below.
class DistributorTree {
public:
    explicit DistributorTree(QString root) : m_root(std::move(root)) {}
    const QString &root() const { return m_root; }
    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;
    void mkdir(const QString &relative) const;
    // Empties the tree; every test starts from nothing.
    void clear() const;
    // Files written as root must belong to the account the server runs as.
    void setOwner(const QString &user) { m_owner = user; }
    void own(const QString &absolute) const;
    // Names on disk in Windows-1251 bytes instead of UTF-8.
    void setWindows1251Names(bool on) { m_windows1251 = on; }

private:
    QByteArray diskPath(const QString &relative) const;

    QString m_root;
    QString m_owner;
    bool m_windows1251 = false;
};

// OpenSSH sshd with internal-sftp, starting each session in the tree.
// Password accepts "password" authentication only; KeyboardInteractive only
// keyboard-interactive (through PAM), as the hosted server may.
class SshServer {
public:
    enum Auth { Password, KeyboardInteractive };
    explicit SshServer(Auth auth);

    // The account of this test process, made with a random password by the
    // first server and removed when the process ends.
    static QString user();
    static QString password();

    int port() const { return m_port; }
    DistributorTree &tree() { return m_tree; }
    void stop() { m_process.stop(); }
    void pause() { m_process.pause(); }
    void resume() { m_process.resume(); }
    // A fresh host key on the same port, as when a server is replaced.
    void restartWithNewKey();

private:
    void start();

    QTemporaryDir m_dir;
    Auth m_auth;
    int m_port = 0;
    DistributorTree m_tree;
    ServerProcess m_process;
};

// pyftpdlib with one account and a pinned passive port range. Names are
// UTF-8, or Windows-1251 bytes on disk and on the wire with no UTF8 in FEAT,
// as on many distributors' Windows servers; or Windows-1251 bytes while FEAT
// still offers UTF8, as a server with names left from older days.
class FtpServer {
public:
    enum Names { Utf8Names, Windows1251Names, Windows1251NamesOfferingUtf8 };
    explicit FtpServer(Names names = Utf8Names);
    // Empties the tree by bytes first: the temporary directory cannot remove
    // names that are not UTF-8.
    ~FtpServer();

    static QString user() { return QStringLiteral("apteka"); }
    static QString password() { return QStringLiteral("Ftp-Secret-9"); }

    int port() const { return m_port; }
    int passiveLow() const { return m_passiveLow; }
    static constexpr int PassiveCount = 4;
    DistributorTree &tree() { return m_tree; }
    void stop() { m_process.stop(); }
    void pause() { m_process.pause(); }
    void resume() { m_process.resume(); }

private:
    QTemporaryDir m_dir;
    int m_port = 0;
    int m_passiveLow = 0;
    DistributorTree m_tree;
    ServerProcess m_process;
};

// Proxies in front of the FTP server.
class ProxyServer {
public:
    enum Kind {
        Socks5Login,   // microsocks with user and password
        Socks4,        // dante, no authentication
        HttpBasic,     // tinyproxy with basic authentication
        FtpUserAtHost  // ftp-proxy with the user@host:port login
    };
    // `ftp` tells an HTTP proxy which ports the tunnel may reach.
    ProxyServer(Kind kind, const FtpServer &ftp);

    static QString user() { return QStringLiteral("proxyuser"); }
    static QString password() { return QStringLiteral("Proxy-Pass-3"); }
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    int m_port = 0;
    ServerProcess m_process;
};

// A suite whose tests share one FTP server: pyftpdlib takes a moment to come up.
class FtpSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() { server = new FtpServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    DistributorTree &tree() { return server->tree(); }

    static FtpServer *server;
};

// A suite whose tests share one password sshd with a fresh, empty tree per
// test. Password logins need root; without it the tests skip.
class PasswordSshSuite : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        if (IsRoot())
            server = new SshServer(SshServer::Password);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "password sshd needs root";
        server->tree().clear();
    }
    DistributorTree &tree() { return server->tree(); }

    static SshServer *server;
};
