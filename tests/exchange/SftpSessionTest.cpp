/*
 * Drives whole SFTP sessions through OpenSftpSession, ConfigureClient and UploadExchangeLog, using
 * a Pharmacy harness (session, settings, recorded ui, host window state, data dir and clock) and a
 * distributor tree filled by StockDistributor. The tests check the status sequence, the imported
 * contractors, configuration and announcements, the title built from the configuration, and the
 * server-side and local files left afterwards. On failure they check the reported error and the
 * exchange buttons. fresh() gives each test and each table case a new pharmacy and an empty server
 * tree.
 */
#include "support/Pharmacy.h"
#include "session/ClientSetup.h"
#include "exchange/ExchangeLog.h"
#include "session/OperationSession.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kBranchTitle =
    QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Филиал: Северный Регион: Томская обл.");

// Puts all recorded errors on one line so they can be printed with a failed assertion.
QString joined(const QStringList &l)
{
    return l.join(QLatin1Char('|'));
}

class SftpSessionTest : public PasswordSshSuite {
public:
    void SetUp() override
    {
        PasswordSshSuite::SetUp();
        // The setup only runs when the suite has not been skipped, since there may be no server to
        // reach.
        if (!IsSkipped())
            fresh();
    }
    // A new pharmacy and an empty distributor.
    void fresh()
    {
        server->tree().clear();
        p.reset();  // one database connection at a time
        p = std::make_unique<Pharmacy>();
        p->directSftp(server->port());
    }

    std::unique_ptr<Pharmacy> p;
};

TEST_F(SftpSessionTest, DirectSessionRunsTheSessionStartFetches)
{
    // The file suffix "12345_2" pairs with setClient's client code 12345 and branch 2.
    StockDistributor(tree(), QString(), QStringLiteral("12345_2"));
    p->setClient(QStringLiteral("12345"), 2);

    ASSERT_TRUE(OpenSftpSession(p->session)) << joined(p->ui.errors).toStdString();
    EXPECT_TRUE(p->session.sftp().active());
    EXPECT_TRUE(p->session.RemoteBase().isEmpty());
    EXPECT_TRUE(p->ui.errors.isEmpty()) << joined(p->ui.errors).toStdString();
    EXPECT_EQ(p->ui.statuses,
              (QStringList{QStringLiteral("Подключаемся к серверу"), QStringLiteral("Получаем настройки..."),
                           QStringLiteral("Получаем данные..."), QStringLiteral("Подключились...")}));
    EXPECT_EQ(p->column(QStringLiteral("SELECT sname FROM contractors")), QStringList{QStringLiteral("Вельдана")});
    EXPECT_EQ(p->config(QStringLiteral("name")), QStringLiteral("Аптека №1"));
    EXPECT_EQ(p->config(QStringLiteral("Pharmacy_margin")).toDouble(), 12.5);
    EXPECT_EQ(p->host.base, kBranchTitle);
    // The unread count of 1 comes from the single announcement the session just stored.
    EXPECT_EQ(p->host.title, kBranchTitle + QStringLiteral(" У Вас не прочитано 1 сообщение"));
    EXPECT_EQ(p->host.notice, QStringLiteral("У Вас есть новое сообщение"));
    EXPECT_EQ(p->column(QStringLiteral("SELECT Message FROM announcement")),
              QStringList{QStringLiteral("Добрый день!\r\nНовый прайс\r\n")});
    // Stored first, then deleted on the server; the work files are gone.
    EXPECT_FALSE(tree().exists(QStringLiteral("announcement/12345_2")));
    // Contractors.abf stays on the server, unlike the client's own announcement file.
    EXPECT_TRUE(tree().exists(QStringLiteral("Contractors.abf")));
    for (const char *work : {"Contractors.abf", "config.inf", "announcement"})
        EXPECT_FALSE(QFile::exists(p->dir.file(QString::fromLatin1(work)))) << work;
    // A successful session leaves buttonsEnabled at 0, while every failure case below expects 1.
    EXPECT_EQ(p->host.buttonsEnabled, 0);
}

// With branch 0 the configuration comes from 12345.ini and the title has no Филиал part. Clearing
// the address and port fields makes the session fall back to the stored settings, here the
// DirectSftpPort.
TEST_F(SftpSessionTest, WithoutBranchTheConfigurationIsCodeIniAndEmptyFieldsTakeTheSettings)
{
    StockDistributor(tree(), QString());
    p->setClient(QStringLiteral("12345"), 0);
    p->session.sftpAddressField.clear();
    p->session.sftpPortField.clear();
    p->settings().setInt(cfg::DirectSftpPort, server->port());
    ASSERT_TRUE(OpenSftpSession(p->session)) << joined(p->ui.errors).toStdString();
    EXPECT_EQ(p->host.base, QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Регион: Томская обл."));
}

TEST_F(SftpSessionTest, WithoutClientCodeOnlyContractorsAreFetched)
{
    StockDistributor(tree(), QString());
    EXPECT_TRUE(OpenSftpSession(p->session));
    EXPECT_EQ(p->column(QStringLiteral("SELECT count(*) FROM contractors")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(p->config(QStringLiteral("RegistrationCode")).isEmpty());
    EXPECT_EQ(p->host.title, QStringLiteral("Вельдана-Клиент: 1.9.45"));
    // With no client code, the client's announcement file on the server is neither read nor
    // deleted.
    EXPECT_TRUE(tree().exists(QStringLiteral("announcement/12345")));
}

TEST_F(SftpSessionTest, FailuresAreReportedWithTheirMessages)
{
    struct Case {
        const char *what;
        std::function<void(SftpSessionTest &)> arrange;
        bool result;
        QString firstError;
        int buttonsEnabled;
    };
    // Each arrange breaks one thing. Only the missing contractors file still returns true, and
    // every case ends with buttonsEnabled 1 and the registration code kept.
    const Case cases[] = {
        {"wrong password",
         [](SftpSessionTest &t) { t.p->settings().setText(cfg::DirectPassword, QStringLiteral("wrong")); }, false,
         QStringLiteral("Sftp connection failed with message ["), 1},
        {"nobody listening",
         [](SftpSessionTest &t) { t.p->session.sftpPortField = QString::number(FreeLoopbackPort()); }, false,
         QStringLiteral("Sftp connection failed with message ["), 1},
        {"no configuration file", [](SftpSessionTest &t) { QFile::remove(t.tree().path(QStringLiteral("12345.ini"))); },
         false, QStringLiteral("Ошибка полчучения файла настроек "), 1},
        {"no contractors file",
         [](SftpSessionTest &t) { QFile::remove(t.tree().path(QStringLiteral("Contractors.abf"))); }, true,
         QStringLiteral("Ошибка полчучения файла Contractor.abf "), 1},
        {"short configuration line",
         [](SftpSessionTest &t) { t.tree().write(QStringLiteral("12345.ini"), "12345;3;Томск\r\n"); }, false,
         QStringLiteral("Ошибка в файле настроек клиента"), 1},
    };
    for (const Case &c : cases) {
        fresh();
        StockDistributor(tree(), QString());
        p->setClient(QStringLiteral("12345"));
        // arrange runs after stocking and setClient so it can override what they prepared.
        c.arrange(*this);
        EXPECT_EQ(OpenSftpSession(p->session), c.result) << c.what;
        ASSERT_FALSE(p->ui.errors.isEmpty()) << c.what;
        EXPECT_TRUE(p->ui.errors.first().startsWith(c.firstError))
            << c.what << ": " << p->ui.errors.first().toStdString();
        EXPECT_EQ(p->host.buttonsEnabled, c.buttonsEnabled) << c.what;
        EXPECT_EQ(p->config(QStringLiteral("RegistrationCode")), QStringLiteral("12345")) << c.what;
        // Only a missing contractors file lets the session go on to the configuration.
        EXPECT_EQ(p->config(QStringLiteral("name")).isEmpty(), !c.result) << c.what;
    }
    // The broken configuration stays for the next import.
    EXPECT_TRUE(QFile::exists(p->dir.file(QStringLiteral("config.inf"))));
}

TEST_F(SftpSessionTest, ExchangeLogIsAppendedOnTheServer)
{
    StockDistributor(tree(), QString(), QStringLiteral("12345_2"));
    p->setClient(QStringLiteral("12345"), 2);
    p->clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 9)));  // the hour goes without a leading zero
    ASSERT_TRUE(OpenSftpSession(p->session));
    // Each call appends one Windows-1251 line "date;time;operation;message;" both to
    // log/<code>_<branch> on the server and to the local Log.txt.
    UploadExchangeLog(p->session, nullptr, QStringLiteral("Прайс обновлен"), QStringLiteral("Обновление Прайс-листа"));
    UploadExchangeLog(p->session, nullptr, QStringLiteral("Неверный контроль размера накладной"),
                      QStringLiteral("Получение накладных"));
    const QByteArray first = text::encode(
        QStringLiteral("05.03.2024;9:07:09;Обновление Прайс-листа;Прайс обновлен;\r\n"), Encoding::Windows1251);
    const QByteArray second =
        text::encode(QStringLiteral("05.03.2024;9:07:09;Получение накладных;Неверный контроль размера накладной;\r\n"),
                     Encoding::Windows1251);
    EXPECT_EQ(tree().read(QStringLiteral("log/12345_2")), first + second);
    EXPECT_EQ(p->dir.read(QStringLiteral("Log.txt")), first + second);
    EXPECT_FALSE(QFile::exists(p->dir.file(QStringLiteral("logtmp")))) << "the transfer file goes with its entry";

    p->session.sftp().close();
    // After close() the call writes nothing, locally or remotely.
    UploadExchangeLog(p->session, nullptr, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(p->dir.read(QStringLiteral("Log.txt")), first + second);  // nothing connected: nothing written
}

TEST_F(SftpSessionTest, FirstConfigurationFetchesTheFileOfTheTypedCodes)
{
    StockDistributor(tree(), QString(), QStringLiteral("12345_2"));
    // A code whose .ini is missing fails without storing anything. A code containing a path and a
    // non-numeric branch are refused too.
    EXPECT_FALSE(ConfigureClient(p->session, QStringLiteral("12345"), QString()));  // 12345.ini is not there
    EXPECT_TRUE(p->config(QStringLiteral("RegistrationCode")).isEmpty());
    EXPECT_FALSE(ConfigureClient(p->session, QStringLiteral("../etc"), QStringLiteral("2")));
    EXPECT_FALSE(ConfigureClient(p->session, QStringLiteral("12345"), QStringLiteral("два")));

    EXPECT_TRUE(ConfigureClient(p->session, QStringLiteral("12345"), QStringLiteral("2")))
        << joined(p->ui.errors).toStdString();
    EXPECT_EQ(p->config(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
    EXPECT_EQ(p->config(QStringLiteral("CodFilial")), QStringLiteral("2"));
    EXPECT_EQ(p->host.base, kBranchTitle);
    // ConfigureClient leaves the connection closed once it finishes.
    EXPECT_FALSE(p->session.sftp().active());
}

TEST_F(SftpSessionTest, AChangedHostKeyRefusesTheSession)
{
    StockDistributor(tree(), QString());
    ASSERT_TRUE(OpenSftpSession(p->session));
    p->session.sftp().close();
    server->restartWithNewKey();
    EXPECT_FALSE(OpenSftpSession(p->session));
    ASSERT_FALSE(p->ui.errors.isEmpty());
    // The host-key refusal arrives inside the usual connection-failure message.
    EXPECT_TRUE(p->ui.errors.last().startsWith(QStringLiteral("Sftp connection failed with message [Ключ сервера")));
}

class HostedSftpSessionTest : public ::testing::Test {
protected:
    // Owns a keyboard-interactive server only when running as root; otherwise server stays null
    // and the test skips.
    static void SetUpTestSuite()
    {
        if (IsRoot())
            server = new SshServer(SshServer::KeyboardInteractive);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static SshServer *server;
};

SshServer *HostedSftpSessionTest::server = nullptr;

TEST_F(HostedSftpSessionTest, HostedServerWorksUnderRemoteBaseWithKeyboardInteractiveLogin)
{
    if (!server)
        GTEST_SKIP() << "sshd with PAM needs root";
    // The distributor files sit under "ftp/prog/", which the hosted session uses as RemoteBase.
    StockDistributor(server->tree(), QStringLiteral("ftp/prog/"), QStringLiteral("12345_2"));
    Pharmacy p;
    p.hostedSftp(server->port());
    p.setClient(QStringLiteral("12345"), 2);
    ASSERT_TRUE(OpenSftpSession(p.session)) << joined(p.ui.errors).toStdString();
    EXPECT_EQ(p.session.RemoteBase(), QStringLiteral("ftp/prog/"));
    // The hosted path does not show the connecting status that the direct session begins with.
    EXPECT_FALSE(p.ui.statuses.contains(QStringLiteral("Подключаемся к серверу")));
    EXPECT_EQ(p.host.base, kBranchTitle);
    EXPECT_FALSE(server->tree().exists(QStringLiteral("ftp/prog/announcement/12345_2")));
    UploadExchangeLog(p.session, nullptr, QStringLiteral("m"), QStringLiteral("o"));
    // The log goes to "log/" at the tree root, outside RemoteBase.
    EXPECT_TRUE(server->tree().exists(QStringLiteral("log/12345_2")));
}

}  // namespace
