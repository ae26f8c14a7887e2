#include "OrdersServers.h"
#include "exchange/StatusPoller.h"
#include "rejections/RejectionImport.h"

#include <QSignalSpy>

namespace {

const QString kSent = "{11111111-0000-0000-0000-00000000000A}";
const QString kResent = "{22222222-0000-0000-0000-00000000000B}";
const QString kWaiting = "{33333333-0000-0000-0000-00000000000C}";
const QString kAccepted = "{44444444-0000-0000-0000-00000000000D}";

class StatusPollTest : public ExchangeTest {
public:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (!p)
            return;
        int id = 0;
        for (const auto &[guid, status] : {std::pair{kSent, "Отправлено!"}, std::pair{kResent, "Повтор!2024.03.05/10.00.00"},
                                           std::pair{kWaiting, "Отправлено!"}, std::pair{kAccepted, "Принят!"}})
            p->ws.db().exec("INSERT INTO orderlist (id, status, guid) VALUES (:id, :s, :g)",
                            {{"id", ++id}, {"s", QString::fromUtf8(status)}, {"g", guid}});
        for (const QString &g : {kSent, kResent, kAccepted})
            tree().write(g + ".otk", "");
        hooks.notifyRejections = [this] { ++rejectionNotices; };
        hooks.notifyNewVersion = [this](const QString &v) { title = TitleWithVersionNotice(title, v); };
        hooks.importRejectionFile = [this](const QString &path) {
            imported << QFileInfo(path).fileName();
            rejections::ImportRejectionFile(p->ws.db(), path, p->ui);
            return true;
        };
    }
    PollerSnapshot snapshot() { return PollerSnapshot::take(p->settings(), p->ws.db(), p->dir.path(), QString()); }
    PollReport run() { return RunStatusPoll(snapshot(), hooks); }
    QStringList statuses() { return p->column("SELECT status FROM orderlist ORDER BY id"); }

    PollerHooks hooks;
    int rejectionNotices = 0;
    QString title = "Вельдана-Клиент: 1.9.45";
    QStringList imported;
};

TEST_P(StatusPollTest, MarkersTurnSentAndResentOrdersIntoAccepted)
{
    const PollReport r = run();
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(r.accepted, 2);
    EXPECT_EQ(statuses(), (QStringList{"Принят!", "Принят!", "Отправлено!", "Принят!"}));
    EXPECT_FALSE(tree().exists(kSent + ".otk"));
    EXPECT_FALSE(tree().exists(kResent + ".otk"));
    EXPECT_TRUE(tree().exists(kAccepted + ".otk"));  // no longer watched
    EXPECT_EQ(rejectionNotices, 0);
    EXPECT_EQ(title, "Вельдана-Клиент: 1.9.45");  // no version file
    EXPECT_TRUE(p->ui.messages.isEmpty() && p->ui.errors.isEmpty());
}

TEST_P(StatusPollTest, AnotherVersionChangesTheTitleOnce)
{
    tree().write("version", "1.9.45\r\n");
    run();
    EXPECT_EQ(title, "Вельдана-Клиент: 1.9.45");
    tree().write("version", "1.9.44\r\nпримечание\r\n");
    EXPECT_EQ(run().offeredVersion, "1.9.44");
    run();
    EXPECT_EQ(title, "Вельдана-Клиент: 1.9.45 возможно обновление до 1.9.44");
    EXPECT_EQ(statuses()[0], "Принят!");  // orders were checked on the same runs
}

TEST_P(StatusPollTest, RejectionFilesAreHandedToTheImport)
{
    const QByteArray line = text::encode("Д-5\t1\t04.03.2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n", Encoding::Windows1251);
    tree().write("rejections/От1.12345", line);
    tree().write("rejections/От2.123456", line);
    tree().write("rejections/От3.54321", line);
    EXPECT_EQ(run().rejectionFiles, 2);
    EXPECT_EQ(rejectionNotices, 1);
    imported.sort();
    EXPECT_EQ(imported, (QStringList{"От1.12345", "От2.123456"}));
    EXPECT_EQ(p->column("SELECT count(*) FROM Rejection"), QStringList{"2"});
    EXPECT_FALSE(tree().exists("rejections/От1.12345"));
    EXPECT_TRUE(tree().exists("rejections/От3.54321"));
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От1.12345")));
}

TEST_P(StatusPollTest, WithoutAClientCodeOnlyMarkersAndVersion)
{
    tree().write("rejections/От1.12345", "x");
    tree().write("version", "2.0.0");
    p->setClient(QString());
    EXPECT_EQ(run().accepted, 2);
    EXPECT_EQ(rejectionNotices, 0);
    EXPECT_TRUE(tree().exists("rejections/От1.12345"));
    EXPECT_TRUE(title.endsWith(" возможно обновление до 2.0.0"));
}

TEST_P(StatusPollTest, AnUnreachableServerEndsTheRunQuietly)
{
    PollerSnapshot s = snapshot();
    s.servers.directSftp.port = s.servers.directFtp.port = FreeLoopbackPort();
    const PollReport r = RunStatusPoll(s, hooks);
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(statuses()[0], "Отправлено!");
}

// The threaded poller: its own connection writes while this thread holds
// the database, the import runs here, and a tick during a run is skipped.
TEST_P(StatusPollTest, ThreadedRunSkipsATickWhileBusy)
{
    tree().write("rejections/От1.12345",
                 text::encode("Д-6\t1\t04.03.2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n", Encoding::Windows1251));
    std::thread::id importThread;
    PollerHooks uiHooks = hooks;
    uiHooks.importRejectionFile = [&](const QString &path) {
        importThread = std::this_thread::get_id();
        return hooks.importRejectionFile(path);
    };
    StatusPoller poller([this] { return snapshot(); }, uiHooks);
    QSignalSpy finished(&poller, &StatusPoller::runFinished);
    {
        // A write transaction of the window's connection while the run starts.
        Database::Transaction tx(p->ws.db());
        p->ws.db().exec("INSERT INTO ordernow (code, quantity) VALUES ('1', 1)");
        ASSERT_TRUE(poller.tick());
        EXPECT_FALSE(poller.tick());
        QThread::msleep(300);
        tx.commit();
    }
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(poller.busy());
    EXPECT_EQ(statuses(), (QStringList{"Принят!", "Принят!", "Отправлено!", "Принят!"}));
    EXPECT_TRUE(importThread == std::this_thread::get_id());
    EXPECT_EQ(p->column("SELECT doc FROM Rejection"), QStringList{"Д-6"});
    EXPECT_TRUE(poller.tick());
    ASSERT_TRUE(finished.wait(60000));
}

INSTANTIATE_TEST_SUITE_P(Both, StatusPollTest, ::testing::Values(Protocol::Sftp, Protocol::Ftp), ProtocolName);

}  // namespace
