/*
 * Runs the client program as separate processes against an FTP test server, covering the whole
 * path of a signed update module. The distributor signs the module, the signature and script are
 * placed on the server, and the client is configured with the server and public key. Then `update`
 * is tried with a "no" answer and a "yes" answer, and finally `price-update` is run. Each step
 * reuses the same data directory, so settings and downloaded files carry over from one call to the
 * next.
 */
#include "support/TestServers.h"
#include "UpdateModuleFixture.h"
#include "core/TextCodec.h"
#include "settings/IniFile.h"
#include "support/ClientProgram.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using namespace updatefixture;

namespace {

// Each call starts a new client process on `dataDir`; the working directory matters only to
// commands given relative paths, such as `update-sign`.
ClientProgram::Result client(const QString &dataDir, const QStringList &args, const QString &workingDir = QString())
{
    return ClientProgram(QStringLiteral(VELDANA_CLIENT_BINARY), dataDir, workingDir).run(args);
}

// The demo distributor's way: the module signed with `update-sign`, its key
// given with `servers`, then `update` and the price update's version
// question hand over to it.
TEST(UpdateCommand, SignConfigureAndUpdateFromTheCommandLine)
{
    FtpServer server;
    // The server's text files are kept as Windows-1251 bytes, so any Cyrillic content is encoded
    // before it is written to the tree.
    auto ansi = [](const QString &t) { return text::encode(t, Encoding::Windows1251); };
    server.tree().write(QStringLiteral("Contractors.abf"), ansi(QStringLiteral("Вельдана\t\t\t\t\t\t\t\t\t\r\n")));
    server.tree().write(QStringLiteral("DEMO01_1.ini"),
                        ansi(QStringLiteral("DEMO01;1;Демо;25;20;15;Аптека;1;Центр;0;ООО Аптека;;;;;;10;10\r\n")));
    server.tree().write(QStringLiteral("DbModify.abf"), "ModifyPrice\r\n");
    server.tree().write(QStringLiteral("updateU"), "");
    server.tree().mkdir(QStringLiteral("log"));

    // Signed where the distributor keeps it; paths relative to where the command runs.
    TempDataDir distributor;
    // The key file holds the fixture seed as hex. The public key printed at sign time must
    // therefore equal `publicKey()`, which is derived from the same seed.
    distributor.write(QStringLiteral("demo.key"), kDistributorSeed.toHex() + "\n");
    distributor.write(QStringLiteral("update.sh"), moduleScript("started"));
    TempDataDir data;
    ClientProgram::Result r =
        client(data.path(), {QStringLiteral("update-sign"), QStringLiteral("demo.key"), QStringLiteral("update.sh")},
               distributor.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("UpdatePublicKey=") + publicKey())) << r.out.toStdString();
    // Both the script and its `.sig` must be on the server, or the client has nothing to check the
    // download against.
    server.tree().write(QStringLiteral("update.sh"), distributor.read(QStringLiteral("update.sh")));
    server.tree().write(QStringLiteral("update.sh.sig"), distributor.read(QStringLiteral("update.sh.sig")));

    r = client(data.path(),
               {QStringLiteral("servers"), QStringLiteral("SFTP=1"), QStringLiteral("DirectFtpHost=127.0.0.1"),
                QStringLiteral("DirectFtpPort=%1").arg(server.port()),
                QStringLiteral("DirectLogin=") + FtpServer::user(),
                QStringLiteral("DirectPassword=") + FtpServer::password(), QStringLiteral("UpdateModule=update.sh"),
                QStringLiteral("UpdatePublicKey=") + publicKey()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("UpdateModule=update.sh"))) << r.out.toStdString();
    // `configure` runs with SFTP switched off, and SFTP is switched back on before the update
    // steps.
    ASSERT_EQ(client(data.path(), {QStringLiteral("servers"), QStringLiteral("SFTP=0")}).exitCode, 0);
    r = client(data.path(), {QStringLiteral("configure"), QStringLiteral("--client"), QStringLiteral("DEMO01"),
                             QStringLiteral("--branch"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(client(data.path(), {QStringLiteral("servers"), QStringLiteral("SFTP=1")}).exitCode, 0);

    // No: there is no module here yet, so nothing starts.
    r = client(data.path(), {QStringLiteral("update"), QStringLiteral("--no")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ошибка не найден модуль обновления update.sh"))) << r.err.toStdString();
    // Even when the answer is no, `ModifyPrice` from the server's DbModify.abf is recorded as 1 in
    // Config.ini.
    EXPECT_EQ(IniFile(data.file(QStringLiteral("Config.ini")))
                  .value(QStringLiteral("DataBase"), QStringLiteral("ModifyPrice")),
              std::optional<QString>(QStringLiteral("1")));

    r = client(data.path(), {QStringLiteral("update"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // `moduleRuns` waits for one line, "started", because the detached module may still be
    // starting when the client exits.
    EXPECT_EQ(moduleRuns(data.path(), 1), QByteArray("started\n"));
    // The downloaded module sits in the data directory, byte for byte the same as the signed copy.
    EXPECT_EQ(data.read(QStringLiteral("update.sh")), distributor.read(QStringLiteral("update.sh")));

    // A newer version on the server: agreeing to the price update's question
    // starts the update module (the one here, as the marker is gone).
    server.tree().write(QStringLiteral("update"), "");
    server.tree().write(QStringLiteral("version"), "1.9.46\r\n");
    QFile::remove(server.tree().path(QStringLiteral("updateU")));
    ASSERT_EQ(client(data.path(), {QStringLiteral("servers"), QStringLiteral("SFTP=0")}).exitCode, 0);
    r = client(data.path(), {QStringLiteral("price-update"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The script appends to the file, so a second run adds a second "started" line and the wait is
    // for two lines.
    EXPECT_EQ(moduleRuns(data.path(), 2), QByteArray("started\nstarted\n"));
}

}  // namespace
