/*
 * Exercises FtpClient against an in-process FtpServer and, in the proxy suites, a ProxyServer in
 * front of it. A client is used in a fixed order: configure with an endpoint, optionally setProxy,
 * connect, run file operations, then quit. Failures throw AppError, and a failed connect leaves
 * connected() false. Each client appends its protocol dialogue to ftp.log in a temporary
 * directory, and the tests read that log to check the commands sent, password masking and the
 * address dialled. The fixture shares the suite's server across tests and clears its file tree
 * before each one, so a test that stops the server must replace it.
 */
#include "support/TestServers.h"
#include "core/AppError.h"
#include "core/TextCodec.h"
#include "exchange/FtpClient.h"
#include "support/TempDataDir.h"

#include <QRegularExpression>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

class FtpClientTest : public FtpSuite {
protected:
    // The server outlives single tests, so files left by an earlier test are removed here.
    void SetUp() override { server->tree().clear(); }

    // The fields are host, port, user, password and passive mode, in that order.
    FtpEndpoint endpoint(bool passive = true, const QString &password = FtpServer::password()) const
    {
        return {QStringLiteral("127.0.0.1"), server->port(), FtpServer::user(), password, passive};
    }
    QString logPath() const { return local.file(QStringLiteral("ftp.log")); }
    QString log() const { return QString::fromUtf8(local.read(QStringLiteral("ftp.log"))); }

    TempDataDir local;
};

// The parameter is the passive flag: true gives passive mode, false gives active mode.
class FtpModeTest : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpModeTest, KeepsOneConnectionForAllOperations)
{
    server->tree().write(QStringLiteral("Contractors.abf"), "c\r\n");
    server->tree().write(QStringLiteral("announcement/12345"), "msg");
    server->tree().write(QStringLiteral("rejections/От1.12345"), "r");
    server->tree().write(QStringLiteral("rejections/От2.12345_2"), "r");
    server->tree().write(QStringLiteral("rejections/x.12345"), "r");
    server->tree().mkdir(QStringLiteral("log"));

    FtpClient c(logPath());
    QList<qint64> progress;
    // The callback receives the running byte count of a transfer, so after the 3-byte file the
    // last value is 3.
    c.onProgress = [&](qint64 bytes) { progress << bytes; };
    c.configure(endpoint(GetParam()));
    c.connect();
    ASSERT_TRUE(c.connected());

    c.get(QStringLiteral("Contractors.abf"), local.file(QStringLiteral("Contractors.abf")));
    EXPECT_EQ(local.read(QStringLiteral("Contractors.abf")), "c\r\n");
    EXPECT_EQ(progress.last(), 3);

    c.changeDir(QStringLiteral("/announcement"));
    // A missing file gives nullopt from size. Removing a missing file or entering a missing
    // directory throws instead.
    EXPECT_EQ(c.size(QStringLiteral("12345")), 3);
    EXPECT_EQ(c.size(QStringLiteral("12345_2")), std::nullopt);
    c.get(QStringLiteral("12345"), local.file(QStringLiteral("announcement")));
    c.remove(QStringLiteral("12345"));
    EXPECT_FALSE(server->tree().exists(QStringLiteral("announcement/12345")));
    EXPECT_THROW(c.remove(QStringLiteral("12345")), AppError);
    EXPECT_THROW(c.changeDir(QStringLiteral("/nowhere")), AppError);
    // A failed changeDir leaves the current directory where it was.
    EXPECT_EQ(c.currentDir(), QStringLiteral("/announcement"));

    c.changeDir(QStringLiteral("/rejections"));
    // Matching names are written to the local file one per line, in server order, so they are
    // sorted before comparing. x.12345 does not fit the mask.
    c.nlst(QStringLiteral("От*.12345*"), local.file(QStringLiteral("filelist.tmp")));
    QStringList names =
        QString::fromUtf8(local.read(QStringLiteral("filelist.tmp"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("От1.12345"), QStringLiteral("От2.12345_2")}));

    c.changeDir(QStringLiteral("/log"));
    local.write(QStringLiteral("logtmp"), "one;\r\n");
    c.put(local.file(QStringLiteral("logtmp")), QStringLiteral("12345"));
    local.write(QStringLiteral("logtmp"), "two;\r\n");
    // A true third argument appends to the remote file, while the first put created it. The result
    // is both lines.
    c.put(local.file(QStringLiteral("logtmp")), QStringLiteral("12345"), true);
    EXPECT_EQ(server->tree().read(QStringLiteral("log/12345")), "one;\r\ntwo;\r\n");

    c.changeDir(QStringLiteral("/"));
    c.put(local.file(QStringLiteral("logtmp")), QStringLiteral("Отчёт.zak"));
    EXPECT_EQ(server->tree().read(QStringLiteral("Отчёт.zak")), "two;\r\n");
    EXPECT_TRUE(c.connected());
    c.quit();
    EXPECT_FALSE(c.connected());

    const QString dialogue = log();
    // A single USER over every operation shows the same connection was kept. EPSV marks passive
    // transfers and EPRT marks active ones.
    EXPECT_EQ(dialogue.count(QStringLiteral("> USER ")), 1) << dialogue.toStdString();
    EXPECT_TRUE(dialogue.contains(QStringLiteral("> QUIT")));
    EXPECT_TRUE(dialogue.contains(GetParam() ? QStringLiteral("> EPSV") : QStringLiteral("> EPRT")));
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpModeTest, ::testing::Bool());

TEST_F(FtpClientTest, ProtocolLogIsStampedAndNeverShowsThePassword)
{
    FtpClient c(logPath());
    c.configure(endpoint());
    c.connect();
    c.quit();
    const QString dialogue = log();
    EXPECT_FALSE(dialogue.contains(FtpServer::password()));
    EXPECT_TRUE(dialogue.contains(QStringLiteral("> PASS ********")));
    // Each line begins with hours:minutes:seconds:milliseconds, then one of *, < or >, then a
    // space.
    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d [*<>] "));
    for (const QString &line : dialogue.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();

    // Appended, never truncated.
    c.connect();
    c.quit();
    // A second connection on the same client adds to the same log file.
    EXPECT_EQ(log().count(QStringLiteral("> USER ")), 2);
}

TEST_F(FtpClientTest, WrongPasswordAndMissingServerFailToConnect)
{
    FtpClient c(logPath());
    c.configure(endpoint(true, QStringLiteral("wrong")));
    EXPECT_THROW(c.connect(), AppError);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(c.lastError().isEmpty());

    FtpEndpoint nowhere = endpoint();
    // FreeLoopbackPort supplies a port with nothing listening, so the connect is refused.
    nowhere.port = FreeLoopbackPort();
    c.configure(nowhere);
    EXPECT_THROW(c.connect(), AppError);
    EXPECT_FALSE(c.connected());
}

TEST_F(FtpClientTest, ListingSkipsNamesThatAreNotPlainFileNames)
{
    server->tree().write(QStringLiteral("good.12345"), "1");
    // A backslash and a tab make these names unsafe, so nlst leaves them out of the list file.
    server->tree().write(QStringLiteral("back\\slash.12345"), "2");
    server->tree().write(QStringLiteral("tab\t.12345"), "3");
    FtpClient c(logPath());
    c.configure(endpoint());
    c.connect();
    c.nlst(QStringLiteral("*.12345"), local.file(QStringLiteral("filelist.tmp")));
    EXPECT_EQ(local.read(QStringLiteral("filelist.tmp")), "good.12345\n");
}

// A listed name goes back in the bytes it was listed in; a name of our own
// goes in UTF-8 only where FEAT offers it.
TEST(FtpNamesTest, NamesTravelInTheServersCodePage)
{
    // For each case, the server's naming mode, whether the client should switch to UTF-8 names,
    // and the bytes an uploaded name should have on the server's disk.
    const struct {
        const char *what;
        FtpServer::Names names;
        bool utf8;
        QByteArray ownNameOnDisk;
    } cases[] = {
        {"UTF-8 server", FtpServer::Utf8Names, true, QStringLiteral("Заказ.zak").toUtf8()},
        {"Windows-1251 server", FtpServer::Windows1251Names, false,
         text::encode(QStringLiteral("Заказ.zak"), Encoding::Windows1251)},
        {"Windows-1251 names, UTF8 offered", FtpServer::Windows1251NamesOfferingUtf8, true,
         QStringLiteral("Заказ.zak").toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FtpServer server(c.names);
        server.tree().write(QStringLiteral("rejections/От1.12345"), "r1");
        TempDataDir local;
        FtpClient client(local.file(QStringLiteral("ftp.log")));
        client.configure({QStringLiteral("127.0.0.1"), server.port(), FtpServer::user(), FtpServer::password(), true});
        client.connect();
        // In the third case the stored names are Windows-1251 but FEAT offers UTF8, so the client
        // still uses UTF-8 names.
        EXPECT_EQ(client.utf8Names(), c.utf8);

        client.changeDir(QStringLiteral("/rejections"));
        client.nlst(QStringLiteral("От*.12345*"), local.file(QStringLiteral("filelist.tmp")));
        // The list file holds UTF-8 whatever the encoding on the wire, and the listed name then
        // works for SIZE, RETR and DELE.
        EXPECT_EQ(local.read(QStringLiteral("filelist.tmp")), QStringLiteral("От1.12345\n").toUtf8());
        EXPECT_EQ(client.size(QStringLiteral("От1.12345")), 2) << local.read(QStringLiteral("ftp.log")).toStdString();
        client.get(QStringLiteral("От1.12345"), local.file(QStringLiteral("r")));
        EXPECT_EQ(local.read(QStringLiteral("r")), "r1");
        client.remove(QStringLiteral("От1.12345"));
        EXPECT_FALSE(server.tree().exists(QStringLiteral("rejections/От1.12345")));

        client.changeDir(QStringLiteral("/"));
        client.put(local.file(QStringLiteral("r")), QStringLiteral("Заказ.zak"));
        client.quit();
        const QByteArray onDisk = server.tree().root().toUtf8() + '/' + c.ownNameOnDisk;
        // The raw bytes are checked with access(), so no Qt file-name conversion can hide a wrong
        // encoding.
        EXPECT_EQ(::access(onDisk.constData(), F_OK), 0) << "not on disk in the expected bytes";
        EXPECT_TRUE(
            QString::fromUtf8(local.read(QStringLiteral("ftp.log"))).contains(QStringLiteral("> RETR От1.12345")));
    }
}

TEST_F(FtpClientTest, ABrokenDownloadLeavesTheEarlierLocalFile)
{
    // The file is 32 MiB, so the transfer cannot finish before the first progress call stops the
    // server.
    server->tree().write(QStringLiteral("Price.abf"), QByteArray(32 * 1024 * 1024, 'p'));
    local.write(QStringLiteral("Price.abs"), "good old price");
    FtpClient c(logPath());
    c.configure(endpoint());
    c.connect();
    // The callback is set after connect, so only the download, not the login, triggers the stop.
    c.onProgress = [&](qint64 bytes) {
        if (bytes > 0)
            server->stop();
    };
    EXPECT_THROW(c.get(QStringLiteral("Price.abf"), local.file(QStringLiteral("Price.abs"))), AppError);
    // The earlier file keeps its contents, and no partial or temporary Price file is left beside
    // it.
    EXPECT_EQ(local.read(QStringLiteral("Price.abs")), "good old price");
    EXPECT_EQ(QDir(local.path()).entryList({QStringLiteral("Price*")}, QDir::Files).size(), 1);
    // The fixture's server pointer is replaced by hand because this test stopped the shared
    // server.
    delete server;
    server = new FtpServer;  // the next test needs a running server
}

// Pairs the kind of proxy to start with the client's proxy type and authentication mode.
// credentials decides whether a login and password are set.
struct ProxyCase {
    const char *name;
    ProxyServer::Kind kind;
    ProxySettings::Type type;
    ProxySettings::Auth auth;
    bool credentials;
};

// Lets gtest print a case by its name.
void PrintTo(const ProxyCase &c, std::ostream *os)
{
    *os << c.name;
}

class FtpProxyTest : public FtpClientTest, public ::testing::WithParamInterface<ProxyCase> {};
// A separate suite, so the wrong-credential test runs only on cases whose proxy checks a login.
class FtpProxyLoginTest : public FtpProxyTest {};

TEST_P(FtpProxyTest, ReachesTheServerThroughTheProxy)
{
    const ProxyCase &pc = GetParam();
    ProxyServer proxy(pc.kind, *server);
    server->tree().write(QStringLiteral("Contractors.abf"), "through the proxy");
    FtpClient c(logPath());
    c.configure(endpoint());
    ProxySettings ps;
    ps.type = pc.type;
    ps.host = QStringLiteral("127.0.0.1");
    ps.port = proxy.port();
    ps.auth = pc.auth;
    if (pc.credentials) {
        ps.login = ProxyServer::user();
        ps.password = ProxyServer::password();
    }
    c.setProxy(ps);
    c.connect();
    c.get(QStringLiteral("Contractors.abf"), local.file(QStringLiteral("Contractors.abf")));
    EXPECT_EQ(local.read(QStringLiteral("Contractors.abf")), "through the proxy");
    local.write(QStringLiteral("up"), "up");
    c.put(local.file(QStringLiteral("up")), QStringLiteral("up"));
    EXPECT_EQ(server->tree().read(QStringLiteral("up")), "up");
    c.quit();
    // The log records each address the client dials, so the proxy's port there shows the
    // connection went through it.
    EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1:%1").arg(proxy.port()))) << "the proxy was not used";
    EXPECT_FALSE(log().contains(ProxyServer::password()));
    EXPECT_FALSE(log().contains(FtpServer::password()));
}

TEST_P(FtpProxyLoginTest, WrongProxyCredentialsFail)
{
    const ProxyCase &pc = GetParam();
    ProxyServer proxy(pc.kind, *server);
    FtpClient c(logPath());
    c.configure(endpoint());
    ProxySettings ps;
    ps.type = pc.type;
    ps.host = QStringLiteral("127.0.0.1");
    ps.port = proxy.port();
    ps.auth = pc.auth;
    ps.login = ProxyServer::user();
    ps.password = QStringLiteral("wrong");
    c.setProxy(ps);
    EXPECT_THROW(c.connect(), AppError);
    EXPECT_FALSE(c.connected());
}

// Socks4 and the FTP proxy run without credentials. The Detect case uses the same Basic proxy as
// the explicit Basic case, so detection must arrive at working credentials.
const ProxyCase kProxyCases[] = {
    {"Socks5WithLogin", ProxyServer::Socks5Login, ProxySettings::Socks5, ProxySettings::NoAuth, true},
    {"Socks4", ProxyServer::Socks4, ProxySettings::Socks4, ProxySettings::NoAuth, false},
    {"HttpTunnelBasic", ProxyServer::HttpBasic, ProxySettings::HttpTunnel, ProxySettings::Basic, true},
    {"HttpTunnelDetect", ProxyServer::HttpBasic, ProxySettings::HttpTunnel, ProxySettings::Detect, true},
    {"FtpProxyUserAtHost", ProxyServer::FtpUserAtHost, ProxySettings::FtpProxy, ProxySettings::NoAuth, false},
};

// Taken by index: the SOCKS5 and both HTTP cases, which are the ones using credentials. The
// indices must follow the order of kProxyCases.
const ProxyCase kLoginProxyCases[] = {kProxyCases[0], kProxyCases[2], kProxyCases[3]};

INSTANTIATE_TEST_SUITE_P(Proxies, FtpProxyTest, ::testing::ValuesIn(kProxyCases),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Proxies, FtpProxyLoginTest, ::testing::ValuesIn(kLoginProxyCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
