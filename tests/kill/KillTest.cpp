// The real program on a real operation against a real SFTP server on
// 127.0.0.1, killed with SIGKILL at points spread over its work. After each
// kill the database must be sound and consistent, the interrupted work must
// be either done or still to do, and the same command must then run to its
// end. The points come from a seed printed as "kill seed: N"; set
// VELDANA_KILL_SEED=N to repeat a run.

#include "KillPoints.h"
#include "db/Database.h"
#include "demo/PriceGenerator.h"
#include "support/ClientProgram.h"
#include "support/DistributorFiles.h"
#include "support/SentOrders.h"
#include "support/TempDataDir.h"
#include "support/TestServers.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <iostream>
#include <memory>
#include <random>

namespace {

constexpr int kKillPoints = 10;

quint64 killSeed()
{
    static const quint64 seed = [] {
        bool ok = false;
        const quint64 fromEnv = qEnvironmentVariable("VELDANA_KILL_SEED").toULongLong(&ok);
        return ok ? fromEnv : (quint64(std::random_device{}()) << 32 | std::random_device{}());
    }();
    return seed;
}

QString connectionName()
{
    static std::atomic<int> n{0};
    return QStringLiteral("kill-check-%1").arg(++n);
}

class KillTest : public PasswordSshSuite {
protected:
    // `salt` keeps the operations' points apart under one seed.
    void prepare(int priceLines, quint64 salt)
    {
        std::cout << "kill seed: " << killSeed() << " (VELDANA_KILL_SEED repeats it)" << std::endl;
        RecordProperty("kill_seed", std::to_string(killSeed()));
        rng.seed(killSeed() ^ salt);
        DemoPharmacy demo;
        demo.sourceTree = QStringLiteral(VELDANA_DEMO_TREE);
        demo.write = [this](const QString &relative, const QByteArray &bytes) { tree().write(relative, bytes); };
        demo.mkdir = [this](const QString &relative) { tree().mkdir(relative); };
        demo.priceLines = priceLines;
        demo.servers = QStringList{QStringLiteral("SFTP=1"),
                                   QStringLiteral("DirectConnection=1"),
                                   QStringLiteral("DirectSftpHost=127.0.0.1"),
                                   QStringLiteral("DirectSftpPort=%1").arg(server->port()),
                                   QStringLiteral("DirectLogin=") + SshServer::user(),
                                   QStringLiteral("DirectPassword=") + SshServer::password()};
        PrepareDemoPharmacy(client, demo);
    }

    std::unique_ptr<Database> openDatabase() const
    {
        return std::make_unique<Database>(data.file(QStringLiteral("base.abs")), connectionName());
    }

    // Runs the operation to its end, as the user does after the kill; returns its time.
    qint64 complete(const QStringList &command, const QString &endText)
    {
        QElapsedTimer t;
        t.start();
        const ClientProgram::Result r = client.run(QStringList{QStringLiteral("--yes")} + command, 120000);
        const qint64 ms = t.elapsed();
        EXPECT_TRUE(r.finished && r.exitCode == 0)
            << command.join(' ').toStdString() << " after a kill: " << r.exitCode << "\n"
            << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(endText)) << r.out.toStdString() << r.err.toStdString();
        lastOutput = r.out;
        return ms;
    }

    // Starts the operation and kills it at the current point; tells the points how it went.
    void killAt(const QStringList &command, KillPoints &points)
    {
        QElapsedTimer t;
        t.start();
        const ClientProgram::Result r = client.run(QStringList{QStringLiteral("--yes")} + command, points.delayMs());
        points.ran(!r.finished, t.elapsed());
        if (r.finished) {
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        }
    }

    // The file sound, and no row that belongs to a missing one.
    void checkDatabase(const std::string &when)
    {
        SCOPED_TRACE(when);
        const auto db = openDatabase();
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        static const char *const orphans[] = {
            "SELECT count(*) FROM orders WHERE id NOT IN (SELECT id FROM orderlist)",
            "SELECT count(*) FROM orderlist WHERE id NOT IN (SELECT id FROM orders)",
            "SELECT count(*) FROM Bills WHERE doc NOT IN (SELECT doc FROM BillList)",
            "SELECT count(*) FROM BillList WHERE doc NOT IN (SELECT doc FROM Bills)",
            "SELECT count(*) FROM (SELECT doc, code FROM margin EXCEPT SELECT doc, code FROM Bills)",
        };
        for (const char *sql : orphans)
            EXPECT_EQ(db->scalar(QString::fromLatin1(sql)).toInt(), 0) << sql;
    }

    void report(const char *operation, qint64 spanMs, const KillPoints &points)
    {
        std::cout << operation << ": uninterrupted run " << spanMs << " ms, killed at " << points.killed() << " of "
                  << points.count() << " points in " << points.runs() << " runs" << std::endl;
        // Points spread over a measured run land inside it, whatever the build and the machine's load.
        if (points.allRun()) {
            EXPECT_GE(points.killed(), points.count() / 2);
        }
    }

    TempDataDir data;
    ClientProgram client{QStringLiteral(VELDANA_CLIENT_BINARY), data.path()};
    std::mt19937_64 rng;
    QString lastOutput;  // of the last run to the end
};

// ---------------------------------------------------------------- price list

// What tells one price list from another: its rows' count and a sum over them.
struct PriceFingerprint {
    qint64 rows = -1;
    double checksum = 0;
    bool operator==(const PriceFingerprint &o) const = default;
};

std::ostream &operator<<(std::ostream &os, const PriceFingerprint &f)
{
    return os << f.rows << " rows, checksum " << qint64(f.checksum);
}

TEST_F(KillTest, PriceUpdateLeavesTheOldListOrTheNewOneComplete)
{
    constexpr int kOldLines = 90000;
    constexpr int kNewLines = 70000;
    prepare(kOldLines, 0x41);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Price.abf"));
    client.runOk({QStringLiteral("demo-price-archive"), QStringLiteral("--out"), path, QStringLiteral("--lines"),
                  QString::number(kNewLines)});
    QFile newArchive(path);
    ASSERT_TRUE(newArchive.open(QIODevice::ReadOnly));
    const QByteArray archives[2] = {tree().read(QStringLiteral("Price2.abf")), newArchive.readAll()};
    auto fingerprint = [this] {
        const auto db = openDatabase();
        QSqlQuery q = db->exec(QStringLiteral("SELECT count(*), total(pricebs) + total(length(code) + length(name) "
                                              "+ length(producer) + length(price)) FROM price"));
        q.next();
        return PriceFingerprint{q.value(0).toLongLong(), q.value(1).toDouble()};
    };
    const QStringList command{QStringLiteral("price-update")};
    const QString done = QStringLiteral("Обмен с сервером завершен!");
    PriceFingerprint lists[2];
    complete(command, done);
    lists[0] = fingerprint();
    tree().write(QStringLiteral("Price2.abf"), archives[1]);
    const qint64 span = complete(command, done);
    lists[1] = fingerprint();
    ASSERT_EQ(lists[0].rows, kOldLines);
    ASSERT_EQ(lists[1].rows, kNewLines);

    int current = 1;
    KillPoints points(rng, span, kKillPoints);
    while (points.next()) {
        const int next = 1 - current;
        tree().write(QStringLiteral("Price2.abf"), archives[next]);
        const std::string when = "killed after " + std::to_string(points.delayMs()) + " ms";
        killAt(command, points);
        checkDatabase(when);
        const PriceFingerprint now = fingerprint();
        EXPECT_TRUE(now == lists[current] || now == lists[next]) << when << ": " << now;
        complete(command, done);
        EXPECT_EQ(fingerprint(), lists[next]) << when;
        for (const char *work : {"Price.abs", "Price.txt"})
            EXPECT_FALSE(QFile::exists(data.file(QString::fromLatin1(work)))) << work << " left, " << when;
        current = next;
    }
    report("price-update", span, points);
}

// ---------------------------------------------------------------- orders

TEST_F(KillTest, OrderSendingLeavesTheOrderCurrentOrRecordedOnceWithAllItsLines)
{
    constexpr int kLines = 8000;
    prepare(kLines + 500, 0x52);
    client.runOk({QStringLiteral("price-update")});
    // A long order, as a pharmacy's weekly one with every line typed.
    auto fillOrder = [this] {
        const auto db = openDatabase();
        if (db->scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt() > 0)
            return;
        db->exec(
            QStringLiteral("INSERT INTO ordernow (code, quantity, summ) "
                           "SELECT code, 1 + rowid % 7, (1 + rowid % 7) * pricebs FROM price ORDER BY rowid LIMIT %1")
                .arg(kLines));
    };
    struct State {
        int current = 0;  // lines of the current order
        int sent = 0;     // orders in the history
    };
    auto state = [this] {
        const auto db = openDatabase();
        return State{db->scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt(),
                     db->scalar(QStringLiteral("SELECT count(*) FROM orderlist")).toInt()};
    };
    // Files the history does not know (sent, and the program gone before it
    // could record them) are counted: the next send must record such an
    // order rather than send it a second time.
    int unrecordedUploads = 0;
    QHash<QString, QString> guidOf;  // whole order files read so far
    auto checkServer = [&](const std::string &when) {
        SCOPED_TRACE(when);
        QSet<QString> recorded;
        {
            const auto db = openDatabase();
            QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM orderlist"));
            while (q.next())
                recorded << q.value(0).toString();
        }
        unrecordedUploads = CheckSentOrders(tree(), recorded, kLines, guidOf);
    };
    auto checkOrders = [&](const State &before, const std::string &when) {
        SCOPED_TRACE(when);
        const State after = state();
        if (after.sent == before.sent) {
            EXPECT_EQ(after.current, kLines) << "the current order is not intact";
        } else {
            EXPECT_EQ(after.sent, before.sent + 1);
            EXPECT_EQ(after.current, 0) << "sent, and still current";
            const auto db = openDatabase();
            QSqlQuery q = db->exec(QStringLiteral("SELECT l.quantity, (SELECT count(*) FROM orders o WHERE o.id=l.id) "
                                                  "FROM orderlist l WHERE l.id=(SELECT MAX(id) FROM orderlist)"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), kLines);
            EXPECT_EQ(q.value(1).toInt(), kLines);
        }
        checkServer(when);
    };

    const QStringList command{QStringLiteral("order-send")};
    const QString done = QStringLiteral("Обмен завершен");
    fillOrder();
    const qint64 span = complete(command, done);
    checkOrders(State{kLines, 0}, "uninterrupted");
    int unrecorded = 0;
    int recordedLate = 0;
    KillPoints points(rng, span, kKillPoints);
    while (points.next()) {
        const std::string when = "killed after " + std::to_string(points.delayMs()) + " ms";
        fillOrder();
        const State before = state();
        killAt(command, points);
        checkDatabase(when);
        checkOrders(before, when);
        unrecorded += unrecordedUploads;
        fillOrder();
        const State again = state();
        complete(command, done);
        recordedLate += lastOutput.contains(QStringLiteral("уже был отправлен"));
        checkOrders(again, when + ", then sent");
        EXPECT_EQ(state().sent, again.sent + 1) << when;
        EXPECT_EQ(unrecordedUploads, 0) << when << ": an order on the server the history does not know";
    }
    std::cout << "order-send: killed between upload and record " << unrecorded << " times, recorded by the next send "
              << recordedLate << " times" << std::endl;
    report("order-send", span, points);
}

// ---------------------------------------------------------------- received files

// A batch of files the distributor publishes for the pharmacy: each is known
// by the document number it carries on every line.
struct PublishedFile {
    QString name;  // on the server, under `dir`
    QString doc;
};

// Lines stored per document number; a negative count marks a document stored in part.
using StoredLines = std::function<QHash<QString, int>(Database &)>;

QHash<QString, int> countsBy(Database &db, const QString &sql)
{
    QHash<QString, int> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toInt());
    return out;
}

class ReceivedFilesKill : public KillTest {
protected:
    // Each file: fully stored, or not at all and still to be had (on the
    // server or in the data directory). With `exactlyOnce` (after a run to
    // the end) every file is stored, once, and nothing is left behind.
    void checkFiles(const std::vector<PublishedFile> &files, const QString &dir, int lines,
                    const StoredLines &storedLines, bool exactlyOnce, const std::string &when)
    {
        SCOPED_TRACE(when);
        QHash<QString, int> stored;
        {
            const auto db = openDatabase();
            stored = storedLines(*db);
        }
        const QStringList listing = QDir(tree().path(dir)).entryList(QDir::Files);
        const QSet<QString> onServer(listing.begin(), listing.end());
        QSet<QString> kept;
        // A download waits under NAME.part until it is gone from the server:
        // then it is whole and the next run takes it from there.
        for (QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString name = it.nextFileInfo().fileName();
            kept << (name.endsWith(QLatin1String(".part")) ? name.chopped(5) : name);
        }
        for (const PublishedFile &f : files) {
            const int n = stored.value(f.doc);
            if (exactlyOnce) {
                EXPECT_EQ(n, lines) << f.name.toStdString();
                EXPECT_FALSE(onServer.contains(f.name)) << f.name.toStdString() << " still on the server";
                EXPECT_FALSE(kept.contains(f.name)) << f.name.toStdString() << " left in the data directory";
            } else if (n == 0) {
                EXPECT_TRUE(onServer.contains(f.name) || kept.contains(f.name))
                    << f.name.toStdString() << " lost: not stored, not on the server, not kept";
            } else {
                EXPECT_EQ(n, lines) << f.name.toStdString() << " stored in part or twice";
            }
        }
    }

    // Publishes batch after batch, kills a fetch of each, then fetches to the end.
    void run(const char *operation, const QStringList &command, const QString &done,
             const std::function<std::vector<PublishedFile>(int batch)> &publish, const QString &dir, int lines,
             const StoredLines &storedLines)
    {
        std::vector<PublishedFile> all = publish(0);
        const qint64 span = complete(command, done);
        checkFiles(all, dir, lines, storedLines, true, "uninterrupted");
        int batch = 1;
        KillPoints points(rng, span, kKillPoints);
        while (points.next()) {
            const std::string when =
                "batch " + std::to_string(batch) + " killed after " + std::to_string(points.delayMs()) + " ms";
            const std::vector<PublishedFile> files = publish(batch++);
            all.insert(all.end(), files.begin(), files.end());
            killAt(command, points);
            checkDatabase(when);
            checkFiles(files, dir, lines, storedLines, false, when);
            complete(command, done);
            checkFiles(all, dir, lines, storedLines, true, when + ", then fetched");
            if (HasFailure())
                break;  // one broken batch tells all; the next would only repeat it
        }
        report(operation, span, points);
    }
};

TEST_F(ReceivedFilesKill, RejectionFileIsStoredOnceOrStillToBeHad)
{
    constexpr int kFiles = 60;
    constexpr int kLines = 120;
    prepare(1000, 0x6a);
    const std::vector<price::PriceLine> goods = price::generatePriceLines(kLines);
    auto publish = [&](int batch) {
        std::vector<PublishedFile> files;
        for (int i = 0; i < kFiles; ++i) {
            const PublishedFile f{QStringLiteral("От%1-%2.DEMO01_1").arg(batch).arg(i),
                                  QStringLiteral("З-%1-%2").arg(batch).arg(i)};
            tree().write(QStringLiteral("rejections/") + f.name, RejectionFileBytes(f.doc, goods, kLines));
            files.push_back(f);
        }
        return files;
    };
    auto stored = [](Database &db) {
        return db.hasTable(QStringLiteral("Rejection"))
                   ? countsBy(db, QStringLiteral("SELECT doc, count(*) FROM Rejection GROUP BY doc"))
                   : QHash<QString, int>();
    };
    run("rejections-fetch", {QStringLiteral("rejections-fetch")}, QStringLiteral("Обмен завершен"), publish,
        QStringLiteral("rejections/"), kLines, stored);
}

TEST_F(ReceivedFilesKill, InvoiceIsStoredWholeOrStillToBeHad)
{
    constexpr int kFiles = 25;
    constexpr int kLines = 200;
    prepare(1000, 0x7b);
    const std::vector<price::PriceLine> goods = price::generatePriceLines(1000);
    auto publish = [&](int batch) {
        std::vector<PublishedFile> files;
        for (int i = 0; i < kFiles; ++i) {
            const PublishedFile f{QStringLiteral("INV%1-%2.DEMO01_1").arg(batch).arg(i),
                                  QStringLiteral("ВФ-%1-%2").arg(batch).arg(i)};
            tree().write(f.name, InvoiceFileBytes(f.doc, goods, kLines, quint32(batch * 100 + i)));
            files.push_back(f);
        }
        return files;
    };
    // An invoice is its list row with all its lines and their pricing rows, or nothing of it.
    auto stored = [](Database &db) {
        const QHash<QString, int> listed =
            countsBy(db, QStringLiteral("SELECT doc, count(*) FROM BillList GROUP BY doc"));
        const QHash<QString, int> pricing =
            countsBy(db, QStringLiteral("SELECT doc, count(*) FROM margin GROUP BY doc"));
        QHash<QString, int> lines = countsBy(db, QStringLiteral("SELECT doc, count(*) FROM Bills GROUP BY doc"));
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            EXPECT_LE(listed.value(it.key()), 1) << it.key().toStdString();
            EXPECT_EQ(pricing.value(it.key()), it.value()) << it.key().toStdString();
            if (listed.value(it.key()) != 1)
                it.value() = -it.value();  // lines without their list row are a part
        }
        return lines;
    };
    run("invoices-fetch", {QStringLiteral("invoices-fetch")}, QStringLiteral("Обмен завершен"), publish, QString(),
        kLines, stored);
}

}  // namespace
