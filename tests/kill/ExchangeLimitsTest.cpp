// A server that says nothing, against a real sshd and a real pyftpdlib whose
// processes are stopped (SIGSTOP) before the connection or in the middle of a
// transfer: the time limits of [Connection] end the wait with a message that
// names the server, and a stop ends it at once with OperationCancelled. The
// command line's Ctrl+C stops a price update the same way.

#include "core/Cancellation.h"
#include "demo/PriceGenerator.h"
#include "support/ClientProgram.h"
#include "support/Pharmacy.h"
#include "support/SilencedServer.h"

#include <QProcess>
#include <QSqlQuery>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Where the server goes silent: before the connection is made, or after the first bytes of a
// transfer have arrived.
enum class Phase { Connect, Transfer };
// What ends the wait: the configured time limit, or cancelling the token.
enum class Ending { TimeLimit, Stop };

struct LimitCase {
    Protocol protocol;
    Phase phase;
    Ending ending;
};

// Joins the three choices into the test name, for example SftpTransferTimeLimit.
std::string limitName(const ::testing::TestParamInfo<LimitCase> &info)
{
    return std::string(info.param.protocol == Protocol::Sftp ? "Sftp" : "Ftp")
           + (info.param.phase == Phase::Connect ? "Connect" : "Transfer")
           + (info.param.ending == Ending::TimeLimit ? "TimeLimit" : "Stop");
}

class ExchangeLimitsTest : public ::testing::TestWithParam<LimitCase> {
public:
    void SetUp() override
    {
        c = GetParam();
        server = SilencedServer(c.protocol);
        // Whether the session connects over SFTP or FTP follows the protocol of the server built
        // just above.
        sftp = server.sftp();
        // Without a server the test is skipped, and TearDown then leaves the server alone.
        if (!server.available())
            GTEST_SKIP() << "password sshd needs root";
        tree().clear();
    }
    void TearDown() override
    {
        // Wakes a server that a failed or skipped assertion could leave stopped, so the next case
        // can connect to it.
        if (server.available())
            resume();
    }

    DistributorTree &tree() { return server.tree(); }
    int port() const { return server.port(); }
    void pause() { server.pause(); }
    void resume() { server.resume(); }

    SilencedServer server;
    LimitCase c;
    bool sftp = true;
};

TEST_P(ExchangeLimitsTest, SilentServerEndsWithItsNameOrWithTheStop)
{
    Pharmacy p;
    server.connect(p);
    // The limit that is not tried is long: only the one under test, or the
    // stop, can end the wait.
    const bool limited = c.ending == Ending::TimeLimit;
    // Only the limit under test is short. For SftpConnectTimeLimit the limits are 1 s to connect
    // and 30 s for transfers; for a Transfer case they are 30 s and 2 s. The expected messages
    // below use these same 1 s and 2 s.
    p.settings().setValues(
        {{cfg::ConnectTimeout, QStringLiteral("%1").arg(limited && c.phase == Phase::Connect ? 1 : 30)},
         {cfg::TransferTimeout, QStringLiteral("%1").arg(limited && c.phase == Phase::Transfer ? 2 : 30)}});
    // Larger than what the loopback's socket buffers hold in flight.
    tree().write(QStringLiteral("big.bin"), QByteArray(24 * 1024 * 1024, 'x'));

    // Built the same way the window's worker builds it: the token wraps the interaction and is
    // also given to the session, so a wait inside a transfer can see the cancel.
    CancelToken token;
    CancellableInteraction ui(p.ui, token);
    ExchangeSession session(p.ws.db(), p.ws.settings(), p.dir.path(), ui, p.host, p.clock);
    session.sftpPortField = p.session.sftpPortField;
    session.setCancelToken(&token);
    std::thread stopper;
    // A limit that did not work must fail the test, not hang it: the stop
    // then comes after 15 s and the expected message is missing.
    auto silence = [&] {
        pause();
        // A Stop case cancels 300 ms after the pause. A TimeLimit case cancels only after 15 s,
        // which ends a hang that no limit caught.
        const int stopMs = c.ending == Ending::Stop ? 300 : 15000;
        stopper = std::thread([&token, stopMs] {
            // Polls every 50 ms and gives up early once the token is cancelled, so the cancel
            // after the try block ends this thread at once and the join does not wait out the 15
            // s.
            for (int waited = 0; waited < stopMs && !token.cancelled(); waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            token.cancel();
        });
    };

    QString error;
    bool cancelled = false;
    try {
        // In the Connect phase the server is stopped before the connection attempt begins.
        if (c.phase == Phase::Connect)
            silence();
        const bool connected = sftp ? session.connectSftp() : session.connectFtp(false);
        if (c.phase == Phase::Transfer) {
            ASSERT_TRUE(connected) << p.ui.errors.join('|').toStdString();
            bool paused = false;
            // Stops the server only once, at the first progress report with bytes received, so the
            // stop falls in the middle of the download.
            auto onBytes = [&](qint64 done) {
                if (done > 0 && !paused) {
                    paused = true;
                    silence();
                }
            };
            const QString local = p.dir.file(QStringLiteral("big.bin"));
            if (sftp) {
                // The SFTP progress callback also passes a second count, which is ignored here.
                session.sftp().onProgress = [&](qint64 done, qint64) { onBytes(done); };
                session.sftp().download(QStringLiteral("big.bin"), local);
            } else {
                session.ftpWww().onProgress = onBytes;
                session.ftpWww().get(QStringLiteral("big.bin"), local);
            }
            EXPECT_FALSE(QFile::exists(local)) << "a part of the file was left";
        }
    } catch (const OperationCancelled &) {
        cancelled = true;
    } catch (const AppError &e) {
        error = e.message();
    }
    // Cancelled whatever the ending was, so the stopper thread quits polling and can be joined.
    token.cancel();
    if (stopper.joinable())
        stopper.join();
    // The server is woken before the checks, so the reconnect at the end has a live server.
    resume();
    // Errors that reached the interaction are added to the thrown message, so the text checks
    // below see both.
    error += p.ui.errors.join('|');

    // The messages name the server as host:port.
    const QString server = QStringLiteral("127.0.0.1:%1").arg(port());
    if (c.ending == Ending::Stop) {
        // A stop must end the wait with OperationCancelled and must not show the user any error.
        EXPECT_TRUE(cancelled) << error.toStdString();
        EXPECT_TRUE(p.ui.errors.isEmpty()) << "shown after the stop: " << error.toStdString();
    } else if (c.phase == Phase::Connect) {
        EXPECT_TRUE(error.contains(QStringLiteral("Сервер %1 не ответил за 1 с (соединение).").arg(server)))
            << error.toStdString();
    } else {
        EXPECT_TRUE(error.contains(QStringLiteral("Обмен с сервером %1 остановился: 2 с без данных.").arg(server)))
            << error.toStdString();
    }

    // Nothing is left stuck: a new session connects again (with room for a
    // server just woken up).
    p.settings().setValues({{cfg::ConnectTimeout, QStringLiteral("30")}, {cfg::TransferTimeout, QStringLiteral("30")}});
    // The session uses the plain interaction with no token, so nothing left over from the cancel
    // can end it.
    ExchangeSession again(p.ws.db(), p.ws.settings(), p.dir.path(), p.ui, p.host, p.clock);
    again.sftpPortField = p.session.sftpPortField;
    // Cleared so that the assertion shows only errors from this connection attempt.
    p.ui.errors.clear();
    EXPECT_TRUE(sftp ? again.connectSftp() : again.connectFtp(false)) << p.ui.errors.join('|').toStdString();
}

// Two protocols by two phases by two endings make eight cases.
std::vector<LimitCase> limitCases()
{
    std::vector<LimitCase> out;
    for (Protocol protocol : {Protocol::Sftp, Protocol::Ftp})
        for (Phase phase : {Phase::Connect, Phase::Transfer})
            for (Ending ending : {Ending::TimeLimit, Ending::Stop})
                out.push_back({protocol, phase, ending});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Servers, ExchangeLimitsTest, ::testing::ValuesIn(limitCases()), limitName);

// ---------------------------------------------------------------- command line

class CtrlCTest : public PasswordSshSuite {};

// Uses the password sshd and distributor tree from PasswordSshSuite.
TEST_F(CtrlCTest, FirstCtrlCStopsAPriceUpdateAndKeepsTheOldList)
{
    TempDataDir data;
    const ClientProgram client(QStringLiteral(VELDANA_CLIENT_BINARY), data.path());
    DemoPharmacy demo;
    demo.sourceTree = QStringLiteral(VELDANA_DEMO_TREE);
    demo.write = [this](const QString &relative, const QByteArray &bytes) { tree().write(relative, bytes); };
    demo.mkdir = [this](const QString &relative) { tree().mkdir(relative); };
    // The first list has 5000 lines, and the row count is checked against that after the first
    // update.
    demo.priceLines = 5000;
    demo.servers = QStringList{QStringLiteral("SFTP=1"),
                               QStringLiteral("DirectConnection=1"),
                               QStringLiteral("DirectSftpHost=127.0.0.1"),
                               QStringLiteral("DirectSftpPort=%1").arg(server->port()),
                               QStringLiteral("DirectLogin=") + SshServer::user(),
                               QStringLiteral("DirectPassword=") + SshServer::password()};
    PrepareDemoPharmacy(client, demo);
    client.runOk({QStringLiteral("--yes"), QStringLiteral("price-update")});
    auto priceRows = [&] {
        // Opens the data directory's base.abs on each call under its own connection name, so the
        // count reads what the client program wrote.
        Database db(data.file(QStringLiteral("base.abs")), QStringLiteral("ctrl-c-check"));
        return db.scalar(QStringLiteral("SELECT count(*) FROM price")).toInt();
    };
    ASSERT_EQ(priceRows(), 5000);
    const QString next = data.file(QStringLiteral("next.abf"));
    // A 60000-line archive, written locally, copied to the server as Price2.abf, then removed from
    // the data directory.
    client.runOk({QStringLiteral("demo-price-archive"), QStringLiteral("--out"), next, QStringLiteral("--lines"),
                  QStringLiteral("60000")});
    QFile nextArchive(next);
    ASSERT_TRUE(nextArchive.open(QIODevice::ReadOnly));
    tree().write(QStringLiteral("Price2.abf"), nextArchive.readAll());
    nextArchive.close();
    QFile::remove(next);

    // The server goes silent while the new list comes, and the user presses Ctrl+C.
    QProcess run;
    run.start(QStringLiteral(VELDANA_CLIENT_BINARY),
              {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--yes"), QStringLiteral("price-update")});
    ASSERT_TRUE(run.waitForStarted(10000));
    QByteArray out;
    // Reads the client's output until the download status appears or the process exits, so the
    // pause comes while the new list is being fetched.
    while (!out.contains("Загрузка прайс-листов...") && run.state() == QProcess::Running)
        if (run.waitForReadyRead(60000))
            out += run.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Загрузка прайс-листов...")) << out.toStdString();
    // The server is paused, then after 300 ms the client gets SIGINT, as Ctrl+C sends it.
    server->pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid_t(run.processId()), SIGINT);
    // The limits are the default 20 s and 60 s: ending sooner is the stop's doing.
    const bool ended = run.waitForFinished(15000);
    // A client that did not finish is killed, so that no process is left running.
    if (!ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    // The server is woken before the assertion, because a failing ASSERT returns from the test at
    // once.
    server->resume();
    ASSERT_TRUE(ended) << "Ctrl+C did not stop the update";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    // The process exits normally but with a non-zero code, and its error output says the operation
    // was cancelled.
    EXPECT_NE(run.exitCode(), 0);
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Операция отменена"))) << err.toStdString();
    // The stopped update leaves the earlier 5000-line list in place.
    EXPECT_EQ(priceRows(), 5000) << "the old list is not intact";

    // A later update, with the server running, goes through and stores the 60000-line list.
    const ClientProgram::Result after = client.run({QStringLiteral("--yes"), QStringLiteral("price-update")});
    EXPECT_EQ(after.exitCode, 0) << after.out.toStdString() << after.err.toStdString();
    EXPECT_EQ(priceRows(), 60000);
}

}  // namespace
