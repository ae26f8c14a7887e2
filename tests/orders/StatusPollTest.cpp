#include "support/OrdersServers.h"
#include "poller/PollerInbox.h"
#include "poller/StatusPoller.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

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
        for (const auto &[guid, status] :
             {std::pair{kSent, "Отправлено!"}, std::pair{kResent, "Повтор!2024.03.05/10.00.00"},
              std::pair{kWaiting, "Отправлено!"}, std::pair{kAccepted, "Принят!"}})
            p->ws.db().exec("INSERT INTO orderlist (id, status, guid) VALUES (:id, :s, :g)",
                            {{"id", ++id}, {"s", QString::fromUtf8(status)}, {"g", guid}});
        for (const QString &g : {kSent, kResent, kAccepted})
            tree().write(g + ".otk", "");
        inbox = std::make_unique<PollerInbox>(p->ws.db(), p->dir.path(), p->ui);
        hooks.notifyRejections = [this] { ++rejectionNotices; };
        hooks.notifyNewVersion = [this](const QString &v) { title = TitleWithVersionNotice(title, v); };
        hooks.handOver = [this](const QString &path) {
            imported << QFileInfo(path).fileName();
            inbox->handOver(path);
        };
        hooks.tell = [this](const QString &text) { inbox->tell(text); };
    }
    PollerSnapshot snapshot() { return PollerSnapshot::take(p->settings(), p->ws.db(), p->dir.path(), QString()); }
    PollReport run() { return RunStatusPoll(snapshot(), hooks); }
    QStringList statuses() { return p->column("SELECT status FROM orderlist ORDER BY id"); }

    QStringList storedDocs() { return p->column("SELECT doc FROM Rejection ORDER BY doc"); }
    QByteArray rejection(const QString &doc)
    {
        return text::encode(doc + "\t1\t04.03.2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n", Encoding::Windows1251);
    }

    std::unique_ptr<PollerInbox> inbox;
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
    const QByteArray line = rejection("Д-5");
    tree().write("rejections/От1.12345", line);
    tree().write("rejections/От2.123456", line);  // client 123456's: the mask lists it, it is not ours
    tree().write("rejections/От3.54321", line);
    EXPECT_EQ(run().rejectionFiles, 1);
    EXPECT_EQ(rejectionNotices, 1);
    EXPECT_EQ(imported, QStringList{"От1.12345"});
    EXPECT_EQ(p->column("SELECT count(*) FROM Rejection"), QStringList{"1"});
    EXPECT_FALSE(tree().exists("rejections/От1.12345"));
    EXPECT_TRUE(tree().exists("rejections/От2.123456"));
    EXPECT_TRUE(tree().exists("rejections/От3.54321"));
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От1.12345")));
    // Only other pharmacies' files left: nothing to tell the user.
    EXPECT_EQ(run().rejectionFiles, 0);
    EXPECT_EQ(rejectionNotices, 1);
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
    tree().write("rejections/От1.12345", rejection("Д-6"));
    std::thread::id importThread;
    QObject::connect(inbox.get(), &PollerInbox::imported, [&] { importThread = std::this_thread::get_id(); });
    StatusPoller poller([this] { return snapshot(); }, *inbox);
    QSignalSpy finished(&poller, &StatusPoller::runFinished);
    QSignalSpy found(&poller, &StatusPoller::rejectionsFound);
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
    EXPECT_EQ(found.size(), 1);
    EXPECT_TRUE(importThread == std::this_thread::get_id());
    EXPECT_EQ(storedDocs(), QStringList{"Д-6"});
    EXPECT_TRUE(poller.tick());
    ASSERT_TRUE(finished.wait(60000));
}

// Maintenance of the database file pauses the poller: pause() returns once
// the busy run has ended, its hand-over stored meanwhile, and no tick starts
// a run until resume().
TEST_P(StatusPollTest, APauseWaitsForTheRunAndHoldsTheTicks)
{
    tree().write("rejections/От1.12345", rejection("Д-5"));
    StatusPoller poller([this] { return snapshot(); }, *inbox);
    QSignalSpy finished(&poller, &StatusPoller::runFinished);
    ASSERT_TRUE(poller.tick());
    poller.pause();
    EXPECT_FALSE(poller.busy());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(storedDocs(), QStringList{"Д-5"});
    EXPECT_FALSE(poller.tick());
    EXPECT_FALSE(poller.busy());
    poller.resume();
    EXPECT_TRUE(poller.tick());
    ASSERT_TRUE(finished.wait(60000));
}

// A hand-over that lands while an operation of the window holds a
// transaction (its progress lets events run) waits for the end of it; the
// file waits in the poller's folder meanwhile.
TEST_P(StatusPollTest, AHandOverWaitsForTheWindowsTransaction)
{
    p->ws.db().exec("UPDATE orderlist SET status='Принят!'");  // the run only reads
    tree().write("rejections/От1.12345", rejection("Д-7"));
    StatusPoller poller([this] { return snapshot(); }, *inbox);
    QSignalSpy finished(&poller, &StatusPoller::runFinished);
    QSignalSpy stored(inbox.get(), &PollerInbox::imported);
    {
        Database::Transaction tx(p->ws.db());
        p->ws.db().exec("INSERT INTO ordernow (code, quantity) VALUES ('1', 1)");
        ASSERT_TRUE(poller.tick());
        ASSERT_TRUE(finished.wait(60000));  // events run, as under a progress bar
        QTest::qWait(3 * PollerInbox::RetryMs);
        EXPECT_EQ(inbox->waiting(), QStringList{p->dir.file("poller/От1.12345")});
        EXPECT_TRUE(QFile::exists(p->dir.file("poller/От1.12345")));
        EXPECT_FALSE(tree().exists("rejections/От1.12345"));
        EXPECT_EQ(stored.size(), 0);
        tx.commit();
    }
    ASSERT_TRUE(stored.wait(5000));
    EXPECT_EQ(storedDocs(), QStringList{"Д-7"});
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От1.12345")));
    EXPECT_TRUE(p->ui.errors.isEmpty());
}

// Files an earlier run left in the folder (the program ended before their
// import) are handed over by the next run, even without a server; one that
// is no rejection file goes to the data directory and is named.
TEST_P(StatusPollTest, WhatAnEarlierRunLeftIsImportedByTheNext)
{
    QDir().mkpath(p->dir.file("poller"));
    p->dir.write("poller/От8.12345", rejection("Д-8"));
    p->dir.write("poller/От9.12345", text::encode("Д-9\tкороткая\r\n", Encoding::Windows1251));
    PollerSnapshot s = snapshot();
    s.servers.directSftp.port = s.servers.directFtp.port = FreeLoopbackPort();
    const PollReport r = RunStatusPoll(s, hooks);
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(r.rejectionFiles, 2);
    EXPECT_EQ(storedDocs(), QStringList{"Д-8"});
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От8.12345")));
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От9.12345")));
    EXPECT_TRUE(QFile::exists(p->dir.file("От9.12345")));
    ASSERT_FALSE(p->ui.statuses.isEmpty());
    EXPECT_TRUE(p->ui.statuses.last().contains("От9.12345, строка 1")) << p->ui.statuses.last().toStdString();
    EXPECT_TRUE(p->ui.statuses.last().contains(p->dir.file("От9.12345")));
    EXPECT_TRUE(p->ui.errors.isEmpty());  // the poller never opens a dialog
}

// A file the server would not remove after its download is neither thrown
// away nor imported (it would come again): it is kept and said.
// SFTP only: the FTP server runs as root and may remove anything.
class StatusPollTestServerKeeps : public StatusPollTest {};

TEST_P(StatusPollTestServerKeeps, AFileTheServerKeepsIsKeptAndSaid)
{
    tree().write("rejections/От1.12345", rejection("Д-1"));
    QFile::setPermissions(tree().path("rejections"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    run();
    QFile::setPermissions(tree().path("rejections"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(tree().exists("rejections/От1.12345"));
    EXPECT_TRUE(QFile::exists(p->dir.file("От1.12345")));
    EXPECT_FALSE(QFile::exists(p->dir.file("poller/От1.12345")));
    EXPECT_EQ(p->column("SELECT count(*) FROM sqlite_master WHERE name='Rejection'"), QStringList{"0"});
    ASSERT_FALSE(p->ui.statuses.isEmpty());
    EXPECT_TRUE(p->ui.statuses.last().contains("не удалён на сервере")) << p->ui.statuses.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sftp, StatusPollTestServerKeeps, ::testing::Values(Protocol::Sftp), ProtocolName);
INSTANTIATE_TEST_SUITE_P(Both, StatusPollTest,
                         ::testing::Values(Protocol::Sftp, Protocol::Ftp, Protocol::FtpWindows1251), ProtocolName);

}  // namespace
