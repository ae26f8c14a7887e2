#include "support/TestServers.h"
#include "core/AppError.h"
#include "exchange/RemoteNames.h"
#include "exchange/SftpClient.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class SftpClientTest : public PasswordSshSuite {
protected:
    // The password defaults to the suite's; passing another is how the tests force an
    // authentication failure.
    SftpAccount account(const QString &password = SshServer::password()) const
    {
        return {QStringLiteral("127.0.0.1"), server->port(), SshServer::user(), password};
    }
    // The client records server host keys in this file, under the fixture's local temp directory.
    QString keys() const { return local.file(QStringLiteral("sftp_host_keys")); }

    TempDataDir local;
};

TEST_F(SftpClientTest, TransfersListsAndRemovesFiles)
{
    server->tree().write(QStringLiteral("Contractors.abf"), "line\r\n");
    server->tree().write(QStringLiteral("a.12345"), "a");
    server->tree().write(QStringLiteral("b.12345"), "bb");
    // The "_2" suffix keeps this file out of the "*.12345" listing below.
    server->tree().write(QStringLiteral("c.12345_2"), "c");
    server->tree().mkdir(QStringLiteral("log"));

    SftpClient c(keys());
    c.open(account(), SftpClient::Auth::PasswordOnly);
    ASSERT_TRUE(c.active());
    EXPECT_TRUE(c.exists(QStringLiteral("Contractors.abf")));
    EXPECT_FALSE(c.exists(QStringLiteral("missing")));
    EXPECT_EQ(c.size(QStringLiteral("b.12345")), 2);
    // A missing file gives an empty optional for size rather than throwing.
    EXPECT_EQ(c.size(QStringLiteral("missing")), std::nullopt);

    c.download(QStringLiteral("Contractors.abf"), local.file(QStringLiteral("Contractors.abf")));
    EXPECT_EQ(local.read(QStringLiteral("Contractors.abf")), "line\r\n");

    QStringList names = c.list(QStringLiteral("."), QStringLiteral("*.12345"));
    // The test does not rely on the listing order, so it sorts before comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.12345"), QStringLiteral("b.12345")}));

    local.write(QStringLiteral("logtmp"), "one;\r\n");
    c.upload(local.file(QStringLiteral("logtmp")), QStringLiteral("./log/12345"));
    local.write(QStringLiteral("logtmp"), "two;\r\n");
    c.upload(local.file(QStringLiteral("logtmp")), QStringLiteral("./log/12345"), SftpClient::UploadMode::Append);
    EXPECT_EQ(server->tree().read(QStringLiteral("log/12345")), "one;\r\ntwo;\r\n");
    // An append of several transfer chunks: each goes after the one before.
    QByteArray longer;
    // Builds about 100000 bytes of numbered lines, so the append needs several transfer chunks and
    // any chunk written out of order would break the comparison.
    for (int i = 0; longer.size() < 100000; ++i)
        longer += QByteArray::number(i) + ";\r\n";
    local.write(QStringLiteral("logtmp"), longer);
    c.upload(local.file(QStringLiteral("logtmp")), QStringLiteral("./log/12345"), SftpClient::UploadMode::Append);
    EXPECT_EQ(server->tree().read(QStringLiteral("log/12345")), "one;\r\ntwo;\r\n" + longer);
    local.write(QStringLiteral("logtmp"), "two;\r\n");
    // Without Append the upload replaces the whole remote file, even after the long append.
    c.upload(local.file(QStringLiteral("logtmp")), QStringLiteral("./log/12345"));
    EXPECT_EQ(server->tree().read(QStringLiteral("log/12345")), "two;\r\n");

    c.remove(QStringLiteral("a.12345"));
    EXPECT_FALSE(server->tree().exists(QStringLiteral("a.12345")));
    // Removing a file that is already gone throws instead of being ignored.
    EXPECT_THROW(c.remove(QStringLiteral("a.12345")), AppError);
    c.close();
    EXPECT_FALSE(c.active());
}

TEST_F(SftpClientTest, CyrillicNamesTravelAsUtf8)
{
    const QString name = QStringLiteral("Отказ_1.12345");
    local.write(QStringLiteral("src"), "x");
    SftpClient c(keys());
    c.open(account(), SftpClient::Auth::PasswordOnly);
    // The server stores the plain Cyrillic name, so the encoded form is what travels on the wire.
    c.upload(local.file(QStringLiteral("src")), EncodeRemoteName(name));
    EXPECT_TRUE(server->tree().exists(name));

    // The pattern goes through EncodeRemoteName as well, and the names that come back are in wire
    // form: download takes listed[0] unchanged, and only DecodeRemoteName turns it back into the
    // plain name.
    const QStringList listed = c.list(QString(), EncodeRemoteName(QStringLiteral("От*.12345")));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(DecodeRemoteName(listed[0]), name);
    c.download(listed[0], local.file(QStringLiteral("dst")));
    EXPECT_EQ(local.read(QStringLiteral("dst")), "x");
}

TEST_F(SftpClientTest, ListingSkipsNamesThatAreNotPlainFileNames)
{
    server->tree().write(QStringLiteral("good.12345"), "1");
    server->tree().write(QStringLiteral("back\\slash.12345"), "2");
    server->tree().write(QStringLiteral("ctrl\x01.12345"), "3");
    server->tree().write(QStringLiteral("..x.12345"), "4");
    {
        // A Windows-1251 name ("Отк") on a server that speaks UTF-8.
        const QByteArray ansi = QFile::encodeName(server->tree().path(QString())) + "\xce\xf2\xea.12345";
        // fopen takes the raw bytes, so this name skips the conversion a QString path would get
        // and reaches the server in Windows-1251.
        std::FILE *f = std::fopen(ansi.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    SftpClient c(keys());
    c.open(account(), SftpClient::Auth::PasswordOnly);
    // Only the plain name is listed; the backslash, the control character, the leading dots and
    // the name that is not UTF-8 are all filtered out.
    EXPECT_EQ(c.list(QString(), QStringLiteral("*.12345")), QStringList{QStringLiteral("good.12345")});
}

TEST_F(SftpClientTest, ZeroByteFileReportsNoProgressAndSucceeds)
{
    server->tree().write(QStringLiteral("empty"), "");
    SftpClient c(keys());
    QList<qint64> totals;
    // Only totals are recorded. The loop below passes when no progress is reported at all, and
    // otherwise requires every reported total to be 0.
    c.onProgress = [&](qint64, qint64 total) { totals << total; };
    c.open(account(), SftpClient::Auth::PasswordOnly);
    c.download(QStringLiteral("empty"), local.file(QStringLiteral("empty")));
    EXPECT_TRUE(QFile::exists(local.file(QStringLiteral("empty"))));
    for (qint64 t : totals)
        EXPECT_EQ(t, 0);
}

TEST_F(SftpClientTest, RefusesWrongPasswordAndMissingServer)
{
    SftpClient c(keys());
    EXPECT_THROW(c.open(account(QStringLiteral("wrong")), SftpClient::Auth::PasswordOnly), AppError);
    EXPECT_FALSE(c.active());

    SftpAccount nowhere = account();
    // FreeLoopbackPort gives a port nothing listens on, so the connection itself fails rather than
    // the login.
    nowhere.port = FreeLoopbackPort();
    EXPECT_THROW(c.open(nowhere, SftpClient::Auth::PasswordOnly), AppError);
    EXPECT_FALSE(c.active());
}

TEST_F(SftpClientTest, KeepsTheFirstHostKeyAndRefusesAChangedOne)
{
    SftpClient c(keys());
    c.open(account(), SftpClient::Auth::PasswordOnly);
    c.close();
    const QByteArray stored = local.read(QStringLiteral("sftp_host_keys"));
    // The first connection records a line keyed by "[host]:port" with a SHA256 fingerprint.
    EXPECT_TRUE(stored.startsWith("[127.0.0.1]:" + QByteArray::number(server->port()) + " SHA256:"))
        << stored.constData();
    c.open(account(), SftpClient::Auth::PasswordOnly);  // same key: accepted
    c.close();

    server->restartWithNewKey();
    try {
        c.open(account(), SftpClient::Auth::PasswordOnly);
        FAIL() << "a changed key must be refused";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Ключ сервера"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.active());
    // A refused key leaves the stored file byte for byte as it was, so the first key stays pinned.
    EXPECT_EQ(local.read(QStringLiteral("sftp_host_keys")), stored);
}

TEST_F(SftpClientTest, ABrokenDownloadLeavesTheEarlierLocalFile)
{
    // At 4 MiB the download reports progress several times, and the callback stops the server
    // after the first bytes arrive.
    server->tree().write(QStringLiteral("Price.abf"), QByteArray(4 * 1024 * 1024, 'p'));
    local.write(QStringLiteral("Price.abs"), "good old price");
    SftpClient c(keys());
    c.open(account(), SftpClient::Auth::PasswordOnly);
    c.onProgress = [&](qint64 done, qint64) {
        if (done > 0)
            server->stop();
    };
    EXPECT_THROW(c.download(QStringLiteral("Price.abf"), local.file(QStringLiteral("Price.abs"))), AppError);
    EXPECT_EQ(local.read(QStringLiteral("Price.abs")), "good old price");
    // Only one Price* file may remain, so no partial or temporary file is left beside the old one.
    EXPECT_EQ(QDir(local.path()).entryList({QStringLiteral("Price*")}, QDir::Files).size(), 1);
    c.close();
    // The suite shares one server across tests, so it has to be started again after stop().
    server->restartWithNewKey();  // the next test needs a running server
}

class SftpKeyboardInteractiveTest : public SftpClientTest {
protected:
    // Replaces the suite server with one that logs in by keyboard-interactive prompts; this is
    // only done when running as root.
    static void SetUpTestSuite()
    {
        if (IsRoot())
            server = new SshServer(SshServer::KeyboardInteractive);
    }
};

TEST_F(SftpKeyboardInteractiveTest, AnswersPromptsWithTheHostedPassword)
{
    server->tree().write(QStringLiteral("ftp/prog/Contractors.abf"), "x");
    SftpClient c(keys());
    // This server refuses a PasswordOnly login; PasswordOrKeyboard answers its prompts with the
    // account password.
    EXPECT_THROW(c.open(account(), SftpClient::Auth::PasswordOnly), AppError);
    c.open(account(), SftpClient::Auth::PasswordOrKeyboard);
    EXPECT_TRUE(c.exists(QStringLiteral("ftp/prog/Contractors.abf")));
    c.close();
    EXPECT_THROW(c.open(account(QStringLiteral("wrong")), SftpClient::Auth::PasswordOrKeyboard), AppError);
}

}  // namespace
