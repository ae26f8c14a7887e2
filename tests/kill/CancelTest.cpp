// Exchange operations stopped as "Отмена" stops them: in-process, against a
// real sshd and a real pyftpdlib on 127.0.0.1, at points taken from an
// uninterrupted run of the same operation, and while the server keeps silent
// (its processes stopped). A stop must end the operation with
// OperationCancelled, leave what a failure there leaves (the same states the
// kill tests accept), and the next run must go through to its end.

#include "core/Cancellation.h"
#include "core/TextCodec.h"
#include "demo/PriceGenerator.h"
#include "invoices/InvoiceFetch.h"
#include "orders/OrderSending.h"
#include "price/PriceArchive.h"
#include "price/PriceUpdate.h"
#include "rejections/RejectionFetch.h"
#include "support/DistributorFiles.h"
#include "support/Pharmacy.h"
#include "support/SentOrders.h"
#include "support/SilencedServer.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

enum class Operation { PriceUpdate, OrderSending, Rejections, Invoices };
enum class Point {
    FirstStatus,    // before anything is fetched
    FirstDownload,  // a transfer under way
    Middle,         // half-way through the calls of the run
    ThreeQuarters,  // three quarters through them
    ServerSilent,   // the server stopped during a transfer, "Отмена" 300 ms later
};

struct Case {
    Protocol protocol;
    Operation operation;
    Point point;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    static const char *const protocols[] = {"Sftp", "Ftp"};
    static const char *const operations[] = {"PriceUpdate", "OrderSending", "Rejections", "Invoices"};
    static const char *const points[] = {"FirstStatus", "FirstDownload", "Middle", "ThreeQuarters", "ServerSilent"};
    return std::string(protocols[int(info.param.protocol)]) + operations[int(info.param.operation)]
           + points[int(info.param.point)];
}

// One status or progress call of an operation.
struct Call {
    bool status = false;
    QString text;  // of a status
    int maximum = 0;
    int position = 0;
};

// Records every call and runs `atStop` at the chosen one.
class StoppingInteraction : public RecordingInteraction {
public:
    void setStatus(const QString &text) override
    {
        RecordingInteraction::setStatus(text);
        record({true, text, 0, 0});
    }
    void setProgress(int maximum, int position) override
    {
        RecordingInteraction::setProgress(maximum, position);
        record({false, QString(), maximum, position});
    }

    std::vector<Call> calls;
    int stopAt = -1;
    std::function<void()> atStop;

private:
    void record(const Call &c)
    {
        calls.push_back(c);
        if (int(calls.size()) - 1 == stopAt && atStop)
            atStop();
    }
};

// The transfer of FirstDownload and ServerSilent is the first one after the
// status `transferAfter`, when one is given (an order's upload comes after
// the downloads that open the session).
int pick(Point point, const std::vector<Call> &calls, const QString &transferAfter = QString())
{
    const int n = int(calls.size());
    switch (point) {
    case Point::FirstStatus:
        for (int i = 0; i < n; ++i)
            if (calls[size_t(i)].status)
                return i;
        return 0;
    case Point::FirstDownload:
    case Point::ServerSilent: {
        int i = 0;
        if (!transferAfter.isEmpty())
            while (i < n && calls[size_t(i)].text != transferAfter)
                ++i;
        for (; i < n; ++i)
            if (!calls[size_t(i)].status && calls[size_t(i)].position > 0)
                return i;
        return n / 2;
    }
    case Point::Middle:
        return n / 2;
    case Point::ThreeQuarters:
        return n * 3 / 4;
    }
    return 0;
}

// "Отправить заказ?" and whatever else an operation asks: the user agrees.
const QList<bool> kYes(8, true);

constexpr int kOrderLines = 300;
constexpr int kFiles = 6;
constexpr int kFileLines = 40;

class CancelTest : public ::testing::TestWithParam<Case> {
public:
    void SetUp() override
    {
        c = GetParam();
        server = SilencedServer(c.protocol);
        if (!server.available())
            GTEST_SKIP() << "password sshd needs root";
        tree().clear();
        p = std::make_unique<Pharmacy>();
        p->setClient(QStringLiteral("12345"));
        server.connect(*p);
        // Long enough that only the stop can end a wait on the silent server.
        p->settings().setValues(
            {{cfg::ConnectTimeout, QStringLiteral("30")}, {cfg::TransferTimeout, QStringLiteral("30")}});
        StockDistributor(tree(), QString());
        tree().mkdir(QStringLiteral("ClientUpdates"));
        tree().mkdir(QStringLiteral("rejections"));
        goods = price::generatePriceLines(1000);
    }

    void TearDown() override
    {
        if (server.available())
            server.resume();
    }

    DistributorTree &tree() { return server.tree(); }

    // The operation on a session of its own with `ui`, as the window runs it
    // on its worker; `token` may be null (a run nobody stops).
    void run(Interaction &ui, CancelToken *token)
    {
        ExchangeSession session(p->ws.db(), p->ws.settings(), p->dir.path(), ui, p->host, p->clock);
        session.sftpPortField = p->session.sftpPortField;
        session.setCancelToken(token);
        switch (c.operation) {
        case Operation::PriceUpdate:
            ASSERT_EQ(price::PriceUpdateButtonClick(session, false), price::PriceUpdateResult::Updated);
            break;
        case Operation::OrderSending:
            // Each send a minute after the last, as a pharmacist's sends
            // are: the moment is in the file's name.
            p->clock.set(p->clock.now().addSecs(60));
            ASSERT_EQ(orders::SendOrderButtonClick(session, QString()).result, orders::SendOutcome::Sent);
            break;
        case Operation::Rejections:
            rejections::GetRejectionButtonClick(session);
            break;
        case Operation::Invoices:
            invoices::GetBillButtonClick(session);
            break;
        }
    }

    // A run to its end; returns what it said.
    std::vector<Call> complete(const std::string &when)
    {
        StoppingInteraction ui;
        ui.answers = kYes;
        run(ui, nullptr);
        EXPECT_TRUE(ui.errors.isEmpty()) << when << ": " << ui.errors.join('|').toStdString();
        return ui.calls;
    }

    // The run stopped at call `at`; true when OperationCancelled ended it.
    bool stoppedRun(int at)
    {
        CancelToken token;
        StoppingInteraction inner;
        CancellableInteraction ui(inner, token);
        std::thread silentStop;
        inner.answers = kYes;
        inner.stopAt = at;
        if (c.point == Point::ServerSilent) {
            inner.atStop = [&] {
                server.pause();
                silentStop = std::thread([&token] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    token.cancel();
                });
            };
        } else {
            inner.atStop = [&token] { token.cancel(); };
        }
        bool cancelled = false;
        try {
            run(ui, &token);
        } catch (const OperationCancelled &) {
            cancelled = true;
        } catch (const AppError &e) {
            ADD_FAILURE() << "ended with " << e.message().toStdString();
        }
        if (silentStop.joinable())
            silentStop.join();
        server.resume();
        EXPECT_TRUE(inner.errors.isEmpty()) << "shown after the stop: " << inner.errors.join('|').toStdString();
        return cancelled;
    }

    // ------------------------------------------------------------ price list

    QByteArray priceArchive(int lines, quint32 seed)
    {
        QStringList fileLines;
        for (const price::PriceLine &l : price::generatePriceLines(lines, seed))
            fileLines << price::priceFileLine(l);
        return price::DeflateBytes(text::encode(text::joinCrLf(fileLines), Encoding::Windows1251));
    }

    QString priceFingerprint()
    {
        return p
            ->column(QStringLiteral("SELECT count(*) || ':' || total(pricebs) || ':' || "
                                    "total(length(name) + length(code)) FROM price"))
            .value(0);
    }

    // ------------------------------------------------------------ orders

    // A new order unless one is current.
    void fillOrder()
    {
        if (count(QStringLiteral("SELECT count(*) FROM ordernow")) > 0)
            return;
        p->ws.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) SELECT code, 1 + rowid % 7, "
                                       "(1 + rowid % 7) * pricebs FROM price ORDER BY rowid LIMIT %1")
                            .arg(kOrderLines));
    }

    int count(const QString &sql) { return p->column(sql).value(0).toInt(); }

    // The current order intact, or recorded once with all its lines; each
    // order on the server once, and at most the stopped one not yet recorded.
    // When `done`, every file on the server is a whole, recorded order.
    void checkOrders(int sentBefore, bool done, const std::string &when)
    {
        SCOPED_TRACE(when);
        const int sent = count(QStringLiteral("SELECT count(*) FROM orderlist"));
        const int current = count(QStringLiteral("SELECT count(*) FROM ordernow"));
        if (done || sent != sentBefore) {
            EXPECT_EQ(sent, sentBefore + 1);
            EXPECT_EQ(current, 0);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM orders WHERE id=(SELECT MAX(id) FROM orderlist)")),
                      kOrderLines);
        } else {
            EXPECT_EQ(current, kOrderLines) << "the current order is not intact";
        }
        const QStringList guids = p->column(QStringLiteral("SELECT guid FROM orderlist"));
        const int unrecorded =
            CheckSentOrders(tree(), QSet<QString>(guids.begin(), guids.end()), kOrderLines, sentFiles);
        EXPECT_LE(unrecorded, done ? 0 : 1) << "an order on the server the history does not know";
        if (done) {
            EXPECT_EQ(QDir(tree().root()).entryList({QStringLiteral("*.zak")}, QDir::Files).size(), sent)
                << "a part left on the server";
        }
    }

    // ------------------------------------------------------------ received files

    struct Published {
        QString name;
        QString doc;
    };

    std::vector<Published> publish(int batch)
    {
        std::vector<Published> files;
        for (int i = 0; i < kFiles; ++i) {
            if (c.operation == Operation::Rejections) {
                const Published f{QStringLiteral("От%1-%2.12345").arg(batch).arg(i),
                                  QStringLiteral("З-%1-%2").arg(batch).arg(i)};
                tree().write(QStringLiteral("rejections/") + f.name, RejectionFileBytes(f.doc, goods, kFileLines));
                files.push_back(f);
            } else {
                const Published f{QStringLiteral("INV%1-%2.12345").arg(batch).arg(i),
                                  QStringLiteral("ВФ-%1-%2").arg(batch).arg(i)};
                tree().write(f.name, InvoiceFileBytes(f.doc, goods, kFileLines, quint32(batch * 100 + i)));
                files.push_back(f);
            }
        }
        return files;
    }

    // Each file stored whole, or not at all and still to be had (on the
    // server, or kept in the data directory); when `done`, stored and gone.
    void checkFiles(const std::vector<Published> &files, bool done, const std::string &when)
    {
        SCOPED_TRACE(when);
        const bool rejection = c.operation == Operation::Rejections;
        QHash<QString, int> stored;
        for (const QString &row :
             p->column(rejection ? QStringLiteral("SELECT doc || '|' || count(*) FROM Rejection "
                                                  "GROUP BY doc")
                                 : QStringLiteral("SELECT b.doc || '|' || count(*) FROM Bills b "
                                                  "JOIN BillList l ON l.doc=b.doc GROUP BY b.doc")))
            stored.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1).toInt());
        if (!rejection) {
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Bills WHERE doc NOT IN (SELECT doc FROM BillList)")),
                      0);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT doc, code FROM margin EXCEPT "
                                           "SELECT doc, code FROM Bills)")),
                      0);
        }
        const QString dir = rejection ? tree().path(QStringLiteral("rejections")) : tree().root();
        const QStringList listing = QDir(dir).entryList(QDir::Files);
        const QSet<QString> onServer(listing.begin(), listing.end());
        QSet<QString> kept;
        for (QDirIterator it(p->dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString name = it.nextFileInfo().fileName();
            kept << (name.endsWith(QLatin1String(".part")) ? name.chopped(5) : name);
        }
        for (const Published &f : files) {
            const int n = stored.value(f.doc);
            if (done) {
                EXPECT_EQ(n, kFileLines) << f.name.toStdString();
                EXPECT_FALSE(onServer.contains(f.name)) << f.name.toStdString() << " still on the server";
            } else if (n == 0) {
                EXPECT_TRUE(onServer.contains(f.name) || kept.contains(f.name)) << f.name.toStdString() << " lost";
            } else {
                EXPECT_EQ(n, kFileLines) << f.name.toStdString() << " stored in part";
            }
        }
    }

    SilencedServer server;
    Case c;
    std::unique_ptr<Pharmacy> p;
    std::vector<price::PriceLine> goods;
    QHash<QString, QString> sentFiles;  // order files on the server read so far
};

TEST_P(CancelTest, StopLeavesWhatAFailureLeavesAndTheNextRunGoesThrough)
{
    switch (c.operation) {
    case Operation::PriceUpdate: {
        const QByteArray archives[2] = {priceArchive(6000, 1), priceArchive(4000, 2)};
        tree().write(QStringLiteral("Price2.abf"), archives[0]);
        complete("first list");
        const QString first = priceFingerprint();
        tree().write(QStringLiteral("Price2.abf"), archives[1]);
        const std::vector<Call> calls = complete("second list");
        const QString second = priceFingerprint();
        ASSERT_NE(first, second);
        tree().write(QStringLiteral("Price2.abf"), archives[0]);
        EXPECT_TRUE(stoppedRun(pick(c.point, calls)));
        const QString now = priceFingerprint();
        EXPECT_TRUE(now == second || now == first) << "a list in part: " << now.toStdString();
        complete("after the stop");
        EXPECT_EQ(priceFingerprint(), first);
        for (const char *work : {"Price.abs", "Price.txt"})
            EXPECT_FALSE(QFile::exists(p->dir.file(QString::fromLatin1(work)))) << work;
        break;
    }
    case Operation::OrderSending: {
        tree().write(QStringLiteral("Price2.abf"), priceArchive(1000, 1));
        {
            const Case saved = c;
            c.operation = Operation::PriceUpdate;
            complete("price list");
            c = saved;
        }
        fillOrder();
        const std::vector<Call> calls = complete("first order");
        checkOrders(0, true, "first order");
        fillOrder();
        EXPECT_TRUE(stoppedRun(pick(c.point, calls, QStringLiteral("Отправляем заказы..."))));
        checkOrders(1, false, "stopped");
        const int sent = count(QStringLiteral("SELECT count(*) FROM orderlist"));
        fillOrder();
        complete("sent after the stop");
        checkOrders(sent, true, "sent after the stop");
        break;
    }
    case Operation::Rejections:
    case Operation::Invoices: {
        std::vector<Published> all = publish(0);
        const std::vector<Call> calls = complete("first batch");
        checkFiles(all, true, "first batch");
        const std::vector<Published> batch = publish(1);
        all.insert(all.end(), batch.begin(), batch.end());
        EXPECT_TRUE(stoppedRun(pick(c.point, calls)));
        checkFiles(batch, false, "stopped");
        complete("after the stop");
        checkFiles(all, true, "after the stop");
        break;
    }
    }
}

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (Protocol protocol : {Protocol::Sftp, Protocol::Ftp})
        for (Operation operation :
             {Operation::PriceUpdate, Operation::OrderSending, Operation::Rejections, Operation::Invoices})
            for (Point point :
                 {Point::FirstStatus, Point::FirstDownload, Point::Middle, Point::ThreeQuarters, Point::ServerSilent})
                // An order's last quarter over FTP is the exchange log's
                // upload after the order is recorded: nothing is left to stop.
                if (operation != Operation::OrderSending || point != Point::ThreeQuarters)
                    out.push_back({protocol, operation, point});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Points, CancelTest, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
