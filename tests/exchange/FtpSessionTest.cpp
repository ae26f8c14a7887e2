/*
 * Tests OpenFtpSession, UploadExchangeLog and ConfigureClient on a Pharmacy fixture. The fixture
 * carries the session, settings, a data directory, a database, a recording UI and a host title.
 * The session holds two FTP clients, and the tests expect the following behaviour. An empty role
 * connects ftpWww and fetches contractors, the client configuration and announcements into the
 * database and title. The "home" role only connects ftpHome. Each test stocks the server tree,
 * points the settings at the server with ftp(), sets the client code and branch, and only then
 * opens a session. Errors are collected in ui.errors, and some failures are reported there while
 * the call still returns true.
 */
#include "core/Cancellation.h"
#include "support/Pharmacy.h"
#include "session/ClientSetup.h"
#include "exchange/ExchangeLog.h"
#include "session/OperationSession.h"

#include <gtest/gtest.h>

namespace {

QString joined(const QStringList &l)
{
    return l.join(QLatin1Char('|'));
}

class FtpSessionTest : public FtpSuite {
public:
    void SetUp() override { fresh(); }
    void fresh()
    {
        server->tree().clear();
        // Resetting first destroys the old Pharmacy before make_unique builds the new one.
        // Assignment alone would construct the new one while the old still exists.
        p.reset();  // one database connection at a time
        p = std::make_unique<Pharmacy>();
    }

    std::unique_ptr<Pharmacy> p;
};

TEST_F(FtpSessionTest, PrimaryRoleFetchesFromTheServerTheSettingsChoose)
{
    struct Case {
        const char *what;
        bool direct, active;
    };
    const Case cases[] = {
        {"direct, passive", true, false}, {"hosted, passive", false, false}, {"direct, active", true, true}};
    for (const Case &c : cases) {
        fresh();
        // The third argument names the file set for client 12345, branch 2.
        StockDistributor(tree(), QString(), QStringLiteral("12345_2"));
        // The two flags choose the direct or hosted server settings and active or passive
        // transfers.
        p->ftp(*server, c.direct, c.active);
        p->setClient(QStringLiteral("12345"), 2);
        ASSERT_TRUE(OpenFtpSession(p->session)) << c.what << joined(p->ui.errors).toStdString();
        EXPECT_TRUE(p->session.ftpWww().connected()) << c.what;
        EXPECT_FALSE(p->session.ftpHome().connected()) << c.what;
        EXPECT_TRUE(p->ui.errors.isEmpty()) << c.what << joined(p->ui.errors).toStdString();
        // Exactly these two statuses, in this order.
        EXPECT_EQ(p->ui.statuses,
                  (QStringList{QStringLiteral("Соединяемся с сервером...."), QStringLiteral("Получаем данные...")}));
        EXPECT_EQ(p->column(QStringLiteral("SELECT sname FROM contractors")), QStringList{QStringLiteral("Вельдана")})
            << c.what;
        // The title combines the client, branch and region from the configuration with the count
        // of unread announcements.
        EXPECT_EQ(
            p->host.title,
            QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Филиал: Северный Регион: Томская обл. У Вас не "
                           "прочитано 1 сообщение"))
            << c.what;
        EXPECT_FALSE(tree().exists(QStringLiteral("announcement/12345_2"))) << c.what;
        // After fetching, the client is left at the root directory, and the last progress report
        // is 0.
        EXPECT_EQ(p->session.ftpWww().currentDir(), QStringLiteral("/")) << c.what;
        EXPECT_EQ(p->ui.progress.last(), 0);
        const QString log = QString::fromUtf8(p->dir.read(QStringLiteral("ftp.log")));
        EXPECT_FALSE(log.contains(FtpServer::password())) << c.what;
    }
}

TEST_F(FtpSessionTest, AConnectedClientIsReusedAndFetchesRunAgain)
{
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    p->setClient(QStringLiteral("12345"));
    ASSERT_TRUE(OpenFtpSession(p->session));
    StockDistributor(tree(), QString());
    // The client connected by the first call is reused, so the log shows a single USER.
    ASSERT_TRUE(OpenFtpSession(p->session));
    // The second run took the announcement again; the same message is kept once.
    EXPECT_FALSE(tree().exists(QStringLiteral("announcement/12345_2")));
    EXPECT_EQ(p->column(QStringLiteral("SELECT count(*) FROM announcement")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(QString::fromUtf8(p->dir.read(QStringLiteral("ftp.log"))).count(QStringLiteral("> USER ")), 1);
}

TEST_F(FtpSessionTest, HomeRoleConnectsTheBackupClientWithoutFetches)
{
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    p->settings().setFlag(cfg::DirectConnection, false);  // the backup role ignores it
    p->setClient(QStringLiteral("12345"));
    ASSERT_TRUE(OpenFtpSession(p->session, QStringLiteral("home")));
    EXPECT_TRUE(p->session.ftpHome().connected());
    EXPECT_FALSE(p->session.ftpWww().connected());
    // The home role fetches nothing, so the contractors table stays empty.
    EXPECT_EQ(p->column(QStringLiteral("SELECT count(*) FROM contractors")), QStringList{QStringLiteral("0")});
}

TEST_F(FtpSessionTest, FailuresAreReportedWithTheirMessages)
{
    struct Case {
        const char *what;
        std::function<void(FtpSessionTest &)> arrange;
        QString role;
        bool result;
        QString firstError;
        bool configured;
    };
    // Connection failures return false with the connection error prefix. A missing configuration
    // or contractors file still returns true but reports an error. configurationFetched is true
    // only when the configuration file was read.
    const Case cases[] = {
        {"wrong password",
         [](FtpSessionTest &t) { t.p->settings().setText(cfg::DirectPassword, QStringLiteral("wrong")); }, QString(),
         false, QStringLiteral("Нет интернет подключения или ошибка связи: "), false},
        {"backup server down",
         [](FtpSessionTest &t) { t.p->settings().setInt(cfg::DirectFtpPort, FreeLoopbackPort()); },
         QStringLiteral("home"), false, QStringLiteral("Нет интернет подключения или ошибка связи: "), false},
        {"no configuration file", [](FtpSessionTest &t) { QFile::remove(t.tree().path(QStringLiteral("12345.ini"))); },
         QString(), true, QStringLiteral("Ошибка "), false},
        {"no contractors file",
         [](FtpSessionTest &t) { QFile::remove(t.tree().path(QStringLiteral("Contractors.abf"))); }, QString(), true,
         QStringLiteral("Ошибка "), true},
    };
    for (const Case &c : cases) {
        fresh();
        StockDistributor(tree(), QString());
        p->ftp(*server, true);
        p->setClient(QStringLiteral("12345"));
        c.arrange(*this);
        EXPECT_EQ(OpenFtpSession(p->session, c.role), c.result) << c.what;
        ASSERT_FALSE(p->ui.errors.isEmpty()) << c.what;
        EXPECT_TRUE(p->ui.errors.first().startsWith(c.firstError))
            << c.what << ": " << p->ui.errors.first().toStdString();
        // Whatever the outcome, the host's buttons are enabled exactly once.
        EXPECT_EQ(p->host.buttonsEnabled, 1) << c.what;
        EXPECT_EQ(p->session.configurationFetched(), c.configured) << c.what;
    }
}

TEST_F(FtpSessionTest, ConnectionCheckPicksTheServerThatAnswers)
{
    if (!IsRoot())
        GTEST_SKIP() << "ICMP sockets are refused to this user here";
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    // The hosted server does not answer; the direct one does, so the primary
    // client goes there although "Использовать прямой сервер" is off.
    p->settings().setValues({{cfg::DirectConnection, QStringLiteral("0")},
                             {cfg::TestConnection, QStringLiteral("1")},
                             {cfg::HostedFtpHost, QStringLiteral("no-such-host.invalid")}});
    ASSERT_TRUE(OpenFtpSession(p->session)) << joined(p->ui.errors).toStdString();
    // The chosen client's port matches the test server's, which shows the direct server was
    // picked.
    EXPECT_EQ(p->session.ftpWww().endpoint().port, server->port());

    // closeAll forces the next call to reconnect and run the connection check again, now with
    // neither host answering.
    p->session.closeAll();
    p->settings().setText(cfg::DirectFtpHost, QStringLiteral("no-such-host.invalid"));
    EXPECT_FALSE(OpenFtpSession(p->session));
    EXPECT_EQ(p->ui.errors.last(), QStringLiteral("Нет интернет соединения или не доступен сервер"));
}

TEST_F(FtpSessionTest, ProxySettingsReachBothClients)
{
    ProxyServer proxy(ProxyServer::Socks5Login, *server);
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    p->setClient(QStringLiteral("12345"));
    p->settings().setValues({{cfg::ProxyEnable, QStringLiteral("1")},
                             {cfg::ProxyType, QStringLiteral("4")},
                             {cfg::ProxyServer, QStringLiteral("127.0.0.1")},
                             {cfg::ProxyPort, QString::number(proxy.port())},
                             {cfg::ProxyLogin, ProxyServer::user()},
                             {cfg::ProxyPassword, ProxyServer::password()}});
    ASSERT_TRUE(OpenFtpSession(p->session)) << joined(p->ui.errors).toStdString();
    ASSERT_TRUE(OpenFtpSession(p->session, QStringLiteral("home"))) << joined(p->ui.errors).toStdString();
    const QString log = QString::fromUtf8(p->dir.read(QStringLiteral("ftp.log")));
    // Both roles connect, and every Trying line dials the proxy, never the FTP server itself.
    EXPECT_EQ(log.count(QStringLiteral("> USER ")), 2);
    EXPECT_GE(log.count(QStringLiteral("Trying 127.0.0.1:%1").arg(proxy.port())), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("Trying 127.0.0.1:%1").arg(server->port())));
    EXPECT_FALSE(log.contains(ProxyServer::password()));
    EXPECT_FALSE(p->dir.read(QStringLiteral("Config.ini")).contains(ProxyServer::password().toUtf8()));
}

TEST_F(FtpSessionTest, ExchangeLogIsAppendedInTheLogDirectory)
{
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    p->setClient(QStringLiteral("12345"));
    ASSERT_TRUE(OpenFtpSession(p->session));
    FtpClient &c = p->session.ftpWww();
    UploadExchangeLog(p->session, &c, QStringLiteral("Заказ отправлен"), QStringLiteral("Отправка заказа"));
    UploadExchangeLog(p->session, &c, QStringLiteral("Нет накладных"), QStringLiteral("Получение накладных"));
    // Each line holds date, time, operation and message, separated by semicolons, with a trailing
    // semicolon, a CRLF ending and Windows-1251 encoding. The same lines reach the server's
    // log/12345 and the local Log.txt.
    const QByteArray lines = text::encode(QStringLiteral("05.03.2024;14:07:09;Отправка заказа;Заказ отправлен;\r\n"
                                                         "05.03.2024;14:07:09;Получение накладных;Нет накладных;\r\n"),
                                          Encoding::Windows1251);
    EXPECT_EQ(tree().read(QStringLiteral("log/12345")), lines);
    EXPECT_EQ(p->dir.read(QStringLiteral("Log.txt")), lines);

    c.quit();
    // Once the client has quit, the upload is not written locally either.
    UploadExchangeLog(p->session, &c, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(p->dir.read(QStringLiteral("Log.txt")), lines);
}

TEST_F(FtpSessionTest, FirstConfigurationOverFtp)
{
    StockDistributor(tree(), QString());
    p->ftp(*server, true);
    // Configuring succeeds without a branch, so the title base has no branch. The client is left
    // disconnected afterwards.
    EXPECT_TRUE(ConfigureClient(p->session, QStringLiteral("12345"), QString())) << joined(p->ui.errors).toStdString();
    EXPECT_EQ(p->host.base, QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Регион: Томская обл."));
    EXPECT_FALSE(p->session.ftpWww().connected());
    // An unknown code fails and keeps the registration code saved before it.
    EXPECT_FALSE(ConfigureClient(p->session, QStringLiteral("77777"), QString()));
    EXPECT_EQ(p->config(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
    // "Отмена" noticed at the first status of the run keeps the client too.
    p->ui.onStatus = [](const QString &) { throw OperationCancelled(); };
    // The cancellation escapes ConfigureClient as an exception, not as a false return.
    EXPECT_THROW(ConfigureClient(p->session, QStringLiteral("54321"), QStringLiteral("2")), OperationCancelled);
    p->ui.onStatus = nullptr;
    EXPECT_EQ(p->config(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
}

}  // namespace
