/*
 * Keeps one SFTP server and two FTP servers for the whole test binary, each created on first
 * request. They live in a gtest global environment whose TearDown destroys them after all tests
 * have run.
 */
#include "OrdersServers.h"

#include <QDir>

namespace {

struct Environment : ::testing::Environment {
    // Resetting the pointers here shuts the servers down while gtest is still running, rather than
    // at static destruction.
    void TearDown() override
    {
        ssh.reset();
        ftp.reset();
        ftpWindows1251.reset();
    }
    std::unique_ptr<SshServer> ssh;
    std::unique_ptr<FtpServer> ftp;
    std::unique_ptr<FtpServer> ftpWindows1251;
    // Makes the root check and the SFTP start happen only once: when not root, ssh() returns null
    // on every call without trying again.
    bool sshTried = false;
};

// Registered during static initialisation, before main runs the tests; gtest takes ownership of
// the object.
Environment *env = static_cast<Environment *>(::testing::AddGlobalTestEnvironment(new Environment));

}  // namespace

SshServer *OrdersServers::ssh()
{
    if (!env->sshTried) {
        env->sshTried = true;
        if (IsRoot())
            env->ssh = std::make_unique<SshServer>(SshServer::Password);
    }
    return env->ssh.get();
}

FtpServer *OrdersServers::ftp()
{
    if (!env->ftp)
        env->ftp = std::make_unique<FtpServer>();
    return env->ftp.get();
}

FtpServer *OrdersServers::ftpWindows1251()
{
    if (!env->ftpWindows1251)
        env->ftpWindows1251 = std::make_unique<FtpServer>(FtpServer::Windows1251Names);
    return env->ftpWindows1251.get();
}

QStringList ExchangeTest::rootFiles(const QString &suffix) const
{
    // tree() is non-const only because it reaches the servers through OrdersServers. QDir::System
    // also lists special files, and a suffix ".zak" becomes the filter "*.zak".
    const QString root = const_cast<ExchangeTest *>(this)->tree().root();
    return QDir(root).entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::System, QDir::Name);
}
