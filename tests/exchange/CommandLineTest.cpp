/*
 * Runs the client program as a separate process against a local FTP server and a temporary data
 * directory, then checks its exit code and printed text. Every run goes through the client helper,
 * which starts the built client binary with a data directory and an optional working directory.
 * Within a test the runs build on each other. The servers command writes the connection settings
 * to Config.ini, configure then fetches the client file, and connect reads announcements from the
 * server. The tests read exit code 2 as rejected arguments and 1 as a failed operation that
 * reports an error.
 */
#include "support/TestServers.h"
#include "core/TextCodec.h"
#include "support/ClientProgram.h"
#include "support/TempDataDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A new ClientProgram is built for each run, so nothing carries over between runs except the files
// in dataDir. An empty workingDir is passed on unchanged, and only the path test sets it.
ClientProgram::Result client(const QString &dataDir, const QStringList &args, const QString &workingDir = QString())
{
    return ClientProgram(QStringLiteral(VELDANA_CLIENT_BINARY), dataDir, workingDir).run(args);
}

TEST(ExchangeCommandLine, ConfigureThenConnectAgainstARealServer)
{
    FtpServer server;
    // Encodes test text to Windows-1251 bytes, the code page of the data files placed on the
    // server here.
    auto ansi = [](const QString &t) { return text::encode(t, Encoding::Windows1251); };
    // One contractor name followed by nine empty tab-separated fields and a CRLF line ending.
    server.tree().write(QStringLiteral("Contractors.abf"), ansi(QStringLiteral("Вельдана\t\t\t\t\t\t\t\t\t\r\n")));
    // Named code_branch, following the ClientFileName rule. Its semicolon-separated fields supply
    // the region, client and branch names that the title shows later.
    server.tree().write(QStringLiteral("DEMO01_1.ini"),
                        ansi(QStringLiteral("DEMO01;1;Демо;25;20;15;Аптека;1;Центр;0;ООО Аптека;;;;;;10;10\r\n")));
    TempDataDir dir;

    // The servers command takes key=value pairs, and the password arrives in plain text on the
    // command line.
    ClientProgram::Result r = client(dir.path(), {QStringLiteral("servers"), QStringLiteral("SFTP=0"),
                                                  QStringLiteral("DirectFtpHost=127.0.0.1"),
                                                  QStringLiteral("DirectFtpPort=%1").arg(server.port()),
                                                  QStringLiteral("DirectLogin=") + FtpServer::user(),
                                                  QStringLiteral("DirectPassword=") + FtpServer::password()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("DirectPassword=********")));
    EXPECT_FALSE(r.out.contains(FtpServer::password()));
    // The password must not appear in Config.ini as its plain UTF-8 bytes either.
    EXPECT_FALSE(dir.read(QStringLiteral("Config.ini")).contains(FtpServer::password().toUtf8()));

    // Both configure without --client and an unknown servers key are rejected as usage errors.
    EXPECT_EQ(client(dir.path(), {QStringLiteral("configure")}).exitCode, 2);
    EXPECT_EQ(client(dir.path(), {QStringLiteral("servers"), QStringLiteral("Nonsense=1")}).exitCode, 2);

    r = client(dir.path(), {QStringLiteral("configure"), QStringLiteral("--client"), QStringLiteral("DEMO01")});
    // Without --branch the client file name has no suffix. The server only holds DEMO01_1.ini, so
    // the run fails as an operation and prints an error message.
    EXPECT_EQ(r.exitCode, 1);  // DEMO01.ini does not exist
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ошибка "))) << r.err.toStdString();

    r = client(dir.path(), {QStringLiteral("configure"), QStringLiteral("--client"), QStringLiteral("DEMO01"),
                            QStringLiteral("--branch"), QStringLiteral("1")});
    // With branch 1 the file DEMO01_1.ini is found, and the title is assembled from its fields.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека Филиал: Центр Регион: Демо")))
        << r.out.toStdString();

    server.tree().write(QStringLiteral("announcement/DEMO01_1"),
                        ansi(QStringLiteral("Привет;05.03.2024;10:00;Т;М;1\r\n")));
    // The connect run fetches the announcement, counts it as unread in the title, and deletes it
    // on the server, which the next check confirms.
    r = client(dir.path(), {QStringLiteral("connect")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Регион: Демо У Вас не прочитано 1 сообщение"))) << r.out.toStdString();
    EXPECT_FALSE(server.tree().exists(QStringLiteral("announcement/DEMO01_1")));
}

TEST(ExchangeCommandLine, GlobalOptionsStandBeforeOrAfterAnyCommand)
{
    FtpServer server;
    TempDataDir dir;
    // The remaining runs depend on these settings, so a failure here stops the test.
    ASSERT_EQ(client(dir.path(), {"servers", "SFTP=0", "DirectFtpHost=127.0.0.1",
                                  QStringLiteral("DirectFtpPort=%1").arg(server.port()),
                                  "DirectLogin=" + FtpServer::user(), "DirectPassword=" + FtpServer::password()})
                  .exitCode,
              0);
    // Port 2222 and the addresses only have to parse. These runs may fail as operations, and the
    // loop below only demands that none of them is a usage error.
    const QList<QStringList> accepted{
        {"poll", "--sftp-port", "2222"},
        {"--sftp-port", "2222", "poll", "--sftp-address", "127.0.0.1"},
        {"poll", "--yes"},
        {"--no", "connect", "--sftp-address", "127.0.0.1", "--sftp-port", "2222"},
        {"rejections-fetch", "--sftp-port", "2222", "--data-dir", dir.path()},
        {"price-update", "--sftp-address", "127.0.0.1"},
    };
    for (const QStringList &args : accepted) {
        const ClientProgram::Result r = client(dir.path(), args);
        EXPECT_NE(r.exitCode, 2) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Использование"))) << args.join(' ').toStdString();
    }
    // poll reached the FTP server: the settings upgrade of a first start kept SFTP off.
    EXPECT_EQ(client(dir.path(), {"poll"}).exitCode, 0);
    // An option without its value, or an extra positional argument, is a usage error.
    EXPECT_EQ(client(dir.path(), {"poll", "--sftp-port"}).exitCode, 2);
    EXPECT_EQ(client(dir.path(), {"poll", "extra"}).exitCode, 2);
}

TEST(ExchangeCommandLine, PathsAreTakenFromWhereTheCommandRuns)
{
    TempDataDir data;
    TempDataDir caller;
    const ClientProgram::Result r =
        client(data.path(), {"demo-price-archive", "--out", "sub/../price.abf", "--lines", "5"}, caller.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(caller.file(QStringLiteral("price.abf"))));
    // The file must not have been resolved against the data directory.
    EXPECT_FALSE(QFileInfo::exists(data.file(QStringLiteral("price.abf"))));
}

}  // namespace
