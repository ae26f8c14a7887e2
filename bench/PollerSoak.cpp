// Soak of the background status poller: the main window (offscreen) on a
// pharmacy set up for a real sshd on 127.0.0.1, Timer2 ticking every few
// seconds, while a driver puts goods into the current order and presses
// "Отправить заказ" over and over, and a distributor's desk answers every
// order with its acceptance marker and now and then a rejection file.
// Not a test: scripts/soak.sh runs it for a given time and prints what it saw.
//
//   poller_soak [--seconds N] [--interval-ms N] [--lines N]

#include "support/TestServers.h"
#include "core/Clock.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "orders/CurrentOrder.h"
#include "poller/StatusPoller.h"
#include "startup/Workspace.h"
#include "support/ClientProgram.h"
#include "support/MessageBoxCloser.h"
#include "support/TempDataDir.h"
#include "support/TestEnvironment.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <random>

namespace {

// The value is read from the VmRSS line of /proc/self/status: "VmRSS:   123456 kB" becomes "
// 123456 kB" after mid(6), then "123456 kB" trimmed, then 123456. It returns -1 when the file
// can't be opened or has no such line.
qint64 rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void say(const QString &text)
{
    // stdout is flushed after each line, so a script reading the pipe sees reports as they are
    // made.
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

struct Options {
    // Defaults: ten minutes, a poller tick every 3 s, 40 lines in each order.
    int seconds = 600;
    int intervalMs = 3000;
    int lines = 40;
};

Options parse(const QStringList &args)
{
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int v = args[i + 1].toInt();
        if (args[i] == QLatin1String("--seconds"))
            o.seconds = v;
        else if (args[i] == QLatin1String("--interval-ms"))
            o.intervalMs = v;
        else if (args[i] == QLatin1String("--lines"))
            o.lines = v;
    }
    return o;
}

bool isLocked(const QString &text)
{
    // Both SQLite lock messages count, in any letter case; the same check is applied to poller
    // reports, message boxes and the status text.
    return text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

// The distributor's order desk: every whole order file gets its acceptance
// marker; every fifth order also a rejection file.
class Desk {
public:
    explicit Desk(DistributorTree &tree) : m_tree(tree) {}

    void answer()
    {
        // Every call rescans the whole root for *.zak files.
        for (const QString &name : QDir(m_tree.root()).entryList({QStringLiteral("*.zak")}, QDir::Files)) {
            // m_answered holds file names, so an order file is answered once even if it stays on
            // the server or is rewritten under the same name.
            if (m_answered.contains(name))
                continue;
            m_answered << name;
            const QString order = text::decode(m_tree.read(name), Encoding::Windows1251);
            // The guid is the ninth ';'-separated field (index 8) of the order's first
            // CRLF-terminated line.
            const QString guid = order.section(QStringLiteral("\r\n"), 0, 0).section(QLatin1Char(';'), 8, 8);
            // The acceptance marker is an empty file named after the guid with .otk.
            m_tree.write(guid + QStringLiteral(".otk"), QByteArray());
            markers << guid;
            // Counting answered orders, the 5th, 10th, 15th… also get a rejection file; its
            // document number and file name carry that count, e.g. the tenth gives doc "З-10" and
            // "rejections/От10.DEMO01_1".
            if (m_answered.size() % 5 == 0) {
                const QString doc = QStringLiteral("З-%1").arg(m_answered.size());
                const QString line = QStringList{doc,
                                                 QStringLiteral("100"),
                                                 QStringLiteral("05.12.2026"),
                                                 QStringLiteral("Аскорбиновая кислота"),
                                                 QStringLiteral("O'Neil"),
                                                 QStringLiteral("S1"),
                                                 QStringLiteral("12.50"),
                                                 QStringLiteral("2"),
                                                 QStringLiteral("5")}
                                         .join(QLatin1Char('\t'));
                m_tree.write(QStringLiteral("rejections/От%1.DEMO01_1").arg(m_answered.size()),
                             text::encode(line + QStringLiteral("\r\n"), Encoding::Windows1251));
                rejectionDocs << doc;
            }
        }
    }

    // markers and rejectionDocs are public so main can check after the run which answers the
    // client consumed and stored.
    QStringList markers;
    QStringList rejectionDocs;

private:
    DistributorTree &m_tree;
    QSet<QString> m_answered;
};

}  // namespace

int main(int argc, char **argv)
{
    // The test environment is set up before QApplication is constructed.
    setUpTestEnvironment();
    // The offscreen platform's note on every dialog says nothing about the soak.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    });
    QApplication app(argc, argv);
    // The default locale is set to Russian (Russia) before any window is created.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const Options o = parse(app.arguments());
    // Exit code 2 tells a missing root apart from setup failures, which return 1.
    if (!IsRoot()) {
        say(QStringLiteral("poller_soak: the password sshd needs root"));
        return 2;
    }

    SshServer server(SshServer::Password);
    TempDataDir data;
    ClientProgram client(QStringLiteral(VELDANA_CLIENT_BINARY), data.path());
    DemoPharmacy demo;
    demo.sourceTree = QStringLiteral(VELDANA_DEMO_TREE);
    // The demo pharmacy writes its files and directories into the server's tree through these
    // lambdas, which capture server by reference.
    demo.write = [&server](const QString &relative, const QByteArray &bytes) { server.tree().write(relative, bytes); };
    demo.mkdir = [&server](const QString &relative) { server.tree().mkdir(relative); };
    // These settings point the client straight at the local sshd, on its port and with its login
    // and password.
    demo.servers = QStringList{QStringLiteral("SFTP=1"),
                               QStringLiteral("DirectConnection=1"),
                               QStringLiteral("DirectSftpHost=127.0.0.1"),
                               QStringLiteral("DirectSftpPort=%1").arg(server.port()),
                               QStringLiteral("DirectLogin=") + SshServer::user(),
                               QStringLiteral("DirectPassword=") + SshServer::password()};
    try {
        PrepareDemoPharmacy(client, demo);
        // After the demo pharmacy is prepared, the client binary runs "price-update"; any
        // exception from setup ends the soak with code 1.
        client.runOk({QStringLiteral("price-update")});
    } catch (const std::exception &e) {
        say(QStringLiteral("poller_soak: setup failed: ") + QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // The rejections directory is created after setup, before the desk starts writing into it.
    server.tree().mkdir(QStringLiteral("rejections"));

    // The workspace opens the same data directory the client prepared.
    Workspace ws(data.path());
    SystemClock clock;
    MainWindow window(ws, clock);
    window.show();
    // Timer2, the poller and the send button are looked up by name and type; if any one is missing
    // the soak exits with 1.
    auto *timer2 = window.findChild<QTimer *>(QStringLiteral("Timer2"));
    auto *poller = window.findChild<StatusPoller *>();
    auto *send = window.findChild<QPushButton *>(QStringLiteral("SendOrderButton"));
    if (!timer2 || !poller || !send) {
        say(QStringLiteral("poller_soak: the window has no Timer2, poller or SendOrderButton"));
        return 1;
    }
    // The tick interval from the options replaces the window's own before Timer2 is started.
    timer2->setInterval(o.intervalMs);
    timer2->start();

    int ticks = 0;
    int runs = 0;
    int unconnected = 0;
    int accepted = 0;
    int lockedErrors = 0;
    QStringList otherErrors;
    QObject::connect(&window, &MainWindow::pollerTick, [&ticks] { ++ticks; });
    // Runs without a connection are counted, acceptances summed and lock errors counted; other
    // errors are kept as text, at most 20.
    QObject::connect(poller, &StatusPoller::runFinished, [&](const PollReport &r) {
        ++runs;
        unconnected += !r.connected;
        accepted += r.accepted;
        if (isLocked(r.error))
            ++lockedErrors;
        else if (!r.error.isEmpty() && otherErrors.size() < 20)
            otherErrors << QStringLiteral("poller: ") + r.error;
    });
    Desk desk(server.tree());
    QTimer deskTimer;
    deskTimer.setInterval(1000);
    // The desk answers once a second on the main thread, so it only runs while the loop below
    // waits in QTest::qWait.
    QObject::connect(&deskTimer, &QTimer::timeout, [&desk] { desk.answer(); });
    deskTimer.start();

    // Goods as the order window adds them: a code, then its quantity.
    QList<QPair<QString, QString>> goods;
    {
        // Every code and price of the price table is a candidate; goods are picked from it
        // uniformly at random.
        QSqlQuery q = ws.db().exec(QStringLiteral("SELECT code, price FROM price"));
        while (q.next())
            goods.append({q.value(0).toString(), q.value(1).toString()});
    }
    // A fixed seed makes two runs with the same options pick the same goods, quantities and waits.
    std::mt19937 rng(20261215);
    orders::CurrentOrder current(ws.db());

    const qint64 rssStart = rssKb();
    qint64 rssWarm = -1;
    say(QStringLiteral("soak: %1 s, poller every %2 ms, %3 lines an order, RSS at start %4 kB")
            .arg(o.seconds)
            .arg(o.intervalMs)
            .arg(o.lines)
            .arg(rssStart));
    QElapsedTimer elapsed;
    elapsed.start();
    int sent = 0;
    int failedSends = 0;
    qint64 nextReport = 60000;
    const qint64 warmUp = std::min<qint64>(60000, qint64(o.seconds) * 100);  // a tenth of the run, at most a minute
    while (elapsed.elapsed() < qint64(o.seconds) * 1000) {
        for (int i = 0; i < o.lines; ++i) {
            const auto &[code, price] = goods[int(rng() % quint32(goods.size()))];
            current.addGoods(code);
            // Each order gets o.lines random goods, each with a quantity from 1 to 9.
            current.setQuantity(code, qint32(1 + rng() % 9), price);
        }
        // A send counts as done only if orderlist grows by exactly one row across the click.
        const int before = ws.db().scalar(QStringLiteral("SELECT count(*) FROM orderlist")).toInt();
        {
            // Message boxes raised by the click are closed and their texts collected; the
            // confirmation and "Обмен завершен" are expected, any other text is recorded.
            MessageBoxCloser boxes(true);
            send->click();
            for (const QString &t : boxes.texts) {
                if (isLocked(t))
                    ++lockedErrors;
                else if (t != QStringLiteral("Текущий заказ будет отправлен! Продолжить?")
                         && t != QStringLiteral("Обмен завершен") && otherErrors.size() < 20)
                    otherErrors << QStringLiteral("window: ") + t;
            }
        }
        if (ws.db().scalar(QStringLiteral("SELECT count(*) FROM orderlist")).toInt() == before + 1)
            ++sent;
        else
            ++failedSends;
        if (isLocked(window.statusText()))
            ++lockedErrors;
        // The wait of 500 to 1 999 ms runs the event loop, letting poller ticks and desk answers
        // happen between sends.
        QTest::qWait(int(500 + rng() % 1500));
        // Resident size is sampled once, on the first pass after the warm-up period.
        if (rssWarm < 0 && elapsed.elapsed() >= warmUp)
            rssWarm = rssKb();
        // A progress line is printed every 60 s of elapsed time.
        if (elapsed.elapsed() >= nextReport) {
            say(QStringLiteral("  %1 s: ticks %2, runs %3, orders sent %4, accepted %5, RSS %6 kB")
                    .arg(elapsed.elapsed() / 1000)
                    .arg(ticks)
                    .arg(runs)
                    .arg(sent)
                    .arg(accepted)
                    .arg(rssKb()));
            nextReport += 60000;
        }
    }
    // The last answers, and a run to take them.
    desk.answer();
    // With Timer2 stopped no new ticks come; tick() is then retried every 200 ms until it starts a
    // run or 60 s pass.
    timer2->stop();
    QElapsedTimer drain;
    drain.start();
    while (!poller->tick() && drain.elapsed() < 60000)  // after the run still busy, if one is
        QTest::qWait(200);
    // Then the soak waits while the poller is busy, at least 2 s after the drain began, and never
    // past 60 s.
    while ((poller->busy() || drain.elapsed() < 2000) && drain.elapsed() < 60000)
        QTest::qWait(200);
    const qint64 rssEnd = rssKb();

    // What the run left: every marker consumed is an accepted order, every
    // rejection file published is stored once.
    const int notAccepted =
        ws.db().scalar(QStringLiteral("SELECT count(*) FROM orderlist WHERE status<>'Принят!'")).toInt();
    int markersLeft = 0;
    int lostAcceptances = 0;
    for (const QString &guid : desk.markers) {
        // A marker still on the server counts as left; a marker gone while its order's status is
        // not 'Принят!' counts as a lost acceptance.
        const bool markerLeft = server.tree().exists(guid + QStringLiteral(".otk"));
        markersLeft += markerLeft;
        const QString status =
            ws.db()
                .scalar(QStringLiteral("SELECT status FROM orderlist WHERE guid=:g"), {{QStringLiteral("g"), guid}})
                .toString();
        lostAcceptances += !markerLeft && status != QStringLiteral("Принят!");
    }
    int rejectionsStored = 0;
    int rejectionsTwice = 0;
    for (const QString &doc : desk.rejectionDocs) {
        // Without a Rejection table every rejection counts as stored zero times.
        const int n = ws.db().hasTable(QStringLiteral("Rejection"))
                          ? ws.db()
                                .scalar(QStringLiteral("SELECT count(*) FROM Rejection WHERE doc=:d"),
                                        {{QStringLiteral("d"), doc}})
                                .toInt()
                          : 0;
        // A document counts as stored if it has one row or more, and as stored twice if it has
        // more than one.
        rejectionsStored += n >= 1;
        rejectionsTwice += n > 1;
    }
    // The window is closed before the results are printed.
    window.close();

    say(QStringLiteral("soak results after %1 s").arg(elapsed.elapsed() / 1000));
    say(QStringLiteral("  poller ticks: %1, runs finished: %2, runs without a connection: %3")
            .arg(ticks)
            .arg(runs)
            .arg(unconnected));
    say(QStringLiteral("  orders sent: %1, failed sends: %2, acceptances: %3, orders still not accepted: %4, "
                       "markers consumed without acceptance: %5, markers left on the server: %6")
            .arg(sent)
            .arg(failedSends)
            .arg(accepted)
            .arg(notAccepted)
            .arg(lostAcceptances)
            .arg(markersLeft));
    say(QStringLiteral("  rejection files published: %1, stored: %2, stored twice: %3")
            .arg(desk.rejectionDocs.size())
            .arg(rejectionsStored)
            .arg(rejectionsTwice));
    say(QStringLiteral("  \"database is locked\" errors: %1").arg(lockedErrors));
    for (const QString &e : otherErrors)
        say(QStringLiteral("  other error: ") + e);
    say(QStringLiteral("  RSS: start %1 kB, after warm-up %2 kB, end %3 kB").arg(rssStart).arg(rssWarm).arg(rssEnd));
    // Exit code 0 needs no lock errors, no lost acceptances and no rejection stored twice; failed
    // sends, unaccepted orders and markers left on the server are printed but don't change the
    // code.
    return lockedErrors == 0 && lostAcceptances == 0 && rejectionsTwice == 0 ? 0 : 1;
}
