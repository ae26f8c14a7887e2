// The real main window (offscreen) updating a price list of 100 000 lines
// from an FTP server on 127.0.0.1 that sends about 2 MB/s, as a slow link
// would. What a pharmacist feels:
// - longest_stall_ms: the longest time the window's thread went without
//   turning its event loop (the longest gap between ticks of a 1-ms timer)
//   from the click on "Обновить прайс" until the window is idle again; a
//   window that goes this long without painting or taking a key is frozen;
// - cancel_ms: the time from a click on "Отмена" (about 1 s into the update)
//   until the window is idle again, with the old price list still in place.
// Idle: "Обновить прайс" enabled and no "Отмена" to press. Message boxes are
// answered as soon as they show ("No" to a question).
//
//   cmake --build build --target bench_window_price_update
//   build/bench/bench_window_price_update
//
// Needs /usr/bin/python3 with pyftpdlib. Each case runs once: one update
// over the paced link takes several seconds.

#include "core/Clock.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/ClientProgram.h"
#include "support/MessageBoxCloser.h"
#include "support/TempDataDir.h"
#include "support/TestEnvironment.h"
#include "support/TestServers.h"
#include "ui/window/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

constexpr int kNewLines = 100000;
constexpr int kOldLines = 3000;                   // the list the pharmacy holds before the update
constexpr int kBytesPerSecond = 2 * 1024 * 1024;  // the link
constexpr qint64 kCancelAfterMs = 1000;
constexpr qint64 kIdleSettleMs = 300;  // idle this long counts as the end
constexpr qint64 kGiveUpMs = 180000;

// pyftpdlib whose data connections are paced (bench/paced_ftpd.py).
class PacedFtpServer {
public:
    PacedFtpServer() : m_tree(m_dir.path() + QStringLiteral("/tree"))
    {
        QDir().mkpath(m_tree.root());
        m_port = FreeLoopbackPort();
        const int low = FreeLoopbackPortRange(4);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(VELDANA_PACED_FTPD), QString::number(m_port), user(), password(), m_tree.root(),
                         QString::number(low), QString::number(low + 3), QString::number(kBytesPerSecond)},
                        m_port, m_dir.filePath(QStringLiteral("ftpd.log")));
    }
    static QString user() { return QStringLiteral("apteka"); }
    static QString password() { return QStringLiteral("Ftp-Secret-9"); }
    int port() const { return m_port; }
    DistributorTree &tree() { return m_tree; }

private:
    QTemporaryDir m_dir;
    int m_port = 0;
    DistributorTree m_tree;
    ServerProcess m_process;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// A pharmacy configured with the client's own commands for the demo
// distributor on the paced server, holding a price list of kOldLines; the
// server's price archive can be switched between that list and one of
// kNewLines.
struct Installation {
    PacedFtpServer server;
    TempDataDir data;
    ClientProgram client{QStringLiteral(VELDANA_CLIENT_BINARY), data.path()};
    QByteArray oldArchive;
    QByteArray newArchive;

    Installation()
    {
        DemoPharmacy demo;
        demo.sourceTree = QStringLiteral(VELDANA_DEMO_TREE);
        demo.write = [this](const QString &relative, const QByteArray &bytes) { server.tree().write(relative, bytes); };
        demo.mkdir = [this](const QString &relative) { server.tree().mkdir(relative); };
        demo.priceLines = kOldLines;
        demo.servers = QStringList{QStringLiteral("SFTP=0"),
                                   QStringLiteral("DirectConnection=1"),
                                   QStringLiteral("DirectFtpHost=127.0.0.1"),
                                   QStringLiteral("DirectFtpPort=%1").arg(server.port()),
                                   QStringLiteral("DirectLogin=") + PacedFtpServer::user(),
                                   QStringLiteral("DirectPassword=") + PacedFtpServer::password()};
        PrepareDemoPharmacy(client, demo);
        oldArchive = server.tree().read(demo.priceArchive);
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Price2.abf"));
        client.runOk({QStringLiteral("demo-price-archive"), QStringLiteral("--out"), path, QStringLiteral("--lines"),
                      QString::number(kNewLines)});
        newArchive = readFile(path);
    }

    // The old list in the pharmacy's database (by the command line, with the
    // window closed), the new one on the server.
    void resetBeforeUpdate()
    {
        server.tree().write(QStringLiteral("Price2.abf"), oldArchive);
        client.runOk({QStringLiteral("price-update")});
        server.tree().write(QStringLiteral("Price2.abf"), newArchive);
    }
};

// Made by the first case that needs it; gone before the application.
std::unique_ptr<Installation> g_installation;

Installation *installation(benchmark::State &state)
{
    try {
        if (!g_installation)
            g_installation = std::make_unique<Installation>();
        g_installation->resetBeforeUpdate();
    } catch (const std::exception &e) {
        state.SkipWithError((std::string("cannot set up the pharmacy and its server: ") + e.what()).c_str());
        return nullptr;
    }
    return g_installation.get();
}

// The price table as a count and a digest of every value, in order.
struct PriceListState {
    int rows = 0;
    QByteArray digest;
    bool operator==(const PriceListState &) const = default;
};

PriceListState priceList(Database &db)
{
    PriceListState s;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM price ORDER BY rowid"));
    while (q.next()) {
        ++s.rows;
        for (int c = 0; c < q.record().count(); ++c) {
            hash.addData(q.value(c).toString().toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
    }
    s.digest = hash.result();
    return s;
}

struct Run {
    bool finished = false;  // idle again before kGiveUpMs
    qint64 totalMs = 0;     // click to idle
    double longestStallMs = 0;
    qint64 longestStallAtMs = 0;  // when it began, from the click
    int stallsOver50Ms = 0;
    std::optional<qint64> cancelMs;  // "Отмена" to idle
    bool idleBeforeCancel = false;
    QStringList messages;
};

// Clicks "Обновить прайс" from the event loop and turns the loop until the
// window has been idle for kIdleSettleMs, ticking a 1-ms timer throughout.
// With `cancelAfterMs`, clicks "Отмена" at the first tick after that time.
Run runUpdate(MainWindow &window, std::optional<qint64> cancelAfterMs)
{
    auto *update = window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"));
    auto cancel = [&window] { return window.findChild<QAbstractButton *>(QStringLiteral("cancelOperationButton")); };
    auto idle = [&] {
        QAbstractButton *c = cancel();
        return update->isEnabled() && !(c && c->isVisible() && c->isEnabled());
    };

    Run run;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 clickedAt = -1;    // ns
    qint64 lastTick = -1;     // ns
    qint64 idleSince = -1;    // ns, -1 while busy
    qint64 cancelledAt = -1;  // ns
    bool sawBusy = false;
    bool done = false;

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (done)
            return;
        const qint64 now = clock.nsecsElapsed();
        if (clickedAt >= 0) {
            const double gapMs = double(now - lastTick) / 1e6;
            if (gapMs > run.longestStallMs) {
                run.longestStallMs = gapMs;
                run.longestStallAtMs = (lastTick - clickedAt) / 1000000;
            }
            run.stallsOver50Ms += gapMs > 50;
        }
        lastTick = now;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            run.messages << box->text();
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
            return;
        }
        if (clickedAt < 0)
            return;
        if (!idle()) {
            sawBusy = true;
            idleSince = -1;
        } else if (sawBusy && idleSince < 0) {
            idleSince = now;
        }
        if (cancelAfterMs && cancelledAt < 0 && now - clickedAt >= *cancelAfterMs * 1000000) {
            if (idleSince >= 0) {
                run.idleBeforeCancel = true;
                cancelledAt = now;
            } else if (QAbstractButton *c = cancel(); c && c->isVisible() && c->isEnabled()) {
                cancelledAt = clock.nsecsElapsed();
                c->click();
            }
        }
        const bool settled = idleSince >= 0 && now - idleSince >= kIdleSettleMs * 1000000;
        if (settled || now - clickedAt >= kGiveUpMs * 1000000) {
            done = true;
            run.finished = settled;
            run.totalMs = ((settled ? idleSince : now) - clickedAt) / 1000000;
            if (cancelledAt >= 0 && !run.idleBeforeCancel && settled)
                run.cancelMs = (idleSince - cancelledAt) / 1000000;
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        clickedAt = lastTick = clock.nsecsElapsed();
        update->click();
    });
    tick.start();
    loop.exec();
    tick.stop();
    return run;
}

// The window on the pharmacy's data directory, shown and settled.
struct OpenWindow {
    Workspace ws;
    SystemClock clock;
    MainWindow window;

    explicit OpenWindow(const QString &dataDir) : ws(dataDir), window(ws, clock)
    {
        window.resize(1200, 760);
        MessageBoxCloser boxes;
        window.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

void report(benchmark::State &state, const Run &run)
{
    state.SetIterationTime(double(run.totalMs) / 1000);
    state.counters["longest_stall_ms"] = run.longestStallMs;
    state.counters["stall_at_ms"] = double(run.longestStallAtMs);
    state.counters["stalls_over_50ms"] = run.stallsOver50Ms;
    state.counters["total_ms"] = double(run.totalMs);
}

QString describe(const Run &run)
{
    return QStringLiteral("messages: ") + run.messages.join(QStringLiteral(" | "));
}

// The whole update: 100 000 lines over the paced link, imported and shown.
void BM_WindowPriceUpdate(benchmark::State &state)
{
    for (auto _ : state) {
        Installation *inst = installation(state);
        if (!inst)
            return;
        OpenWindow w(inst->data.path());
        const Run run = runUpdate(w.window, std::nullopt);
        const PriceListState after = priceList(w.ws.db());
        if (!run.finished) {
            state.SkipWithError(
                ("the window was still busy after the time limit; " + describe(run)).toStdString().c_str());
            return;
        }
        if (after.rows != kNewLines) {
            state.SkipWithError(QStringLiteral("the price list holds %1 rows after the update, not %2; %3")
                                    .arg(after.rows)
                                    .arg(kNewLines)
                                    .arg(describe(run))
                                    .toStdString()
                                    .c_str());
            return;
        }
        report(state, run);
    }
}
BENCHMARK(BM_WindowPriceUpdate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// "Отмена" about 1 s into the same update: how long until the window is
// idle, and the old price list still whole.
void BM_WindowPriceUpdateCancel(benchmark::State &state)
{
    for (auto _ : state) {
        Installation *inst = installation(state);
        if (!inst)
            return;
        OpenWindow w(inst->data.path());
        if (!w.window.findChild<QAbstractButton *>(QStringLiteral("cancelOperationButton"))) {
            state.SkipWithError("the window has no \"Отмена\" (cancelOperationButton): operations cannot be stopped");
            return;
        }
        const PriceListState before = priceList(w.ws.db());
        const Run run = runUpdate(w.window, kCancelAfterMs);
        const PriceListState after = priceList(w.ws.db());
        if (!run.finished) {
            state.SkipWithError(
                ("the window was still busy after the time limit; " + describe(run)).toStdString().c_str());
            return;
        }
        if (run.idleBeforeCancel) {
            state.SkipWithError("the update ended before \"Отмена\" could be pressed (shown and enabled)");
            return;
        }
        if (!(after == before)) {
            state.SkipWithError(QStringLiteral("the old price list changed: %1 rows before, %2 after; %3")
                                    .arg(before.rows)
                                    .arg(after.rows)
                                    .arg(describe(run))
                                    .toStdString()
                                    .c_str());
            return;
        }
        report(state, run);
        state.counters["cancel_ms"] = double(run.cancelMs.value_or(-1));
    }
}
BENCHMARK(BM_WindowPriceUpdateCancel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    setUpTestEnvironment();
    // The offscreen platform's note on every dialog says nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    });
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_installation.reset();
    return 0;
}
