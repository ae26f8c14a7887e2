/*
 * Tests invoices::GetBillButtonClick, which fetches invoice files from the distributor's server,
 * imports them and removes them from the server. The base suite is parameterised to run over both
 * SFTP and FTP. Each test writes files into the server tree, calls the fetch, and checks the
 * returned counters (imported, alreadyLoaded, kept, listed, notRemoved, opened), the recorded
 * messages, statuses, errors and questions, the server's files and log, and the local database.
 * Subclasses run over a single protocol for cases only it has: the hosted SFTP base directory, a
 * refused delete, branch invoices in main mode, and the backup FTP server. The last test drives
 * the same fetch through the client binary's command line.
 */
#include "InvoiceText.h"
#include "support/OrdersServers.h"
#include "invoices/InvoiceFetch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

using invoices::GetBillButtonClick;

namespace {

// The status shown while invoices download. replaceDuringTransfer waits for it before swapping,
// and a test checks it was shown.
const QString kLoading = QStringLiteral("Загрузка накладных...");

// A backup ("home") FTP server beside the primary one, for the whole binary.
FtpServer *backupFtp()
{
    // Created on first use and kept for the whole test binary, so every test shares one backup
    // server. Each user clears its tree first.
    static std::unique_ptr<FtpServer> server;
    if (!server)
        server = std::make_unique<FtpServer>();
    return server.get();
}

class InvoiceFetchTest : public ExchangeTest {
protected:
    // Line codes count up from 100. For example, invoice("Д-1", 3) holds codes 100, 101 and 102,
    // which import as quantity 3 and three margin rows.
    QByteArray invoice(const QString &doc, int lines = 2)
    {
        QList<InvoiceLine> l;
        for (int i = 0; i < lines; ++i)
            l << InvoiceLine(doc, QString::number(100 + i));
        return InvoiceFile(l);
    }
    // The pharmacy works as branch 2 of client 12345.
    void branchMode()
    {
        StockDistributor(tree(), QString(), QStringLiteral("12345_2"));
        p->setClient(QStringLiteral("12345"), 2);
    }
    QString serverLog(const QString &file = QStringLiteral("12345"))
    {
        return text::decode(tree().read("log/" + file));
    }
    // While the invoice moves, the distributor puts another file of that name
    // in its place: the transfer finishes on the old one (all of its bytes
    // have come), the size on the server is the new one's.
    void replaceDuringTransfer(const QString &name, const QByteArray &replacement)
    {
        // The size before the swap. The progress hooks compare against it, so the swap happens
        // exactly when all of the old file's bytes have arrived.
        const qint64 original = tree().read(name).size();
        // The done flag lives in each copy of the lambda, and the hooks capture by value. It keeps
        // each hook's swap to a single run, and only once the loading status has been shown.
        auto swap = [this, name, replacement, done = false]() mutable {
            if (done || !p->ui.statuses.contains(kLoading))
                return;
            done = true;
            // The replacement is written under a temporary name and renamed over the original, so
            // the server never holds a half-written file.
            tree().write("swap.tmp", replacement);
            ASSERT_EQ(std::rename(tree().path("swap.tmp").toUtf8().constData(), tree().path(name).toUtf8().constData()),
                      0);
        };
        // The existing handlers are kept and called after the check, so the fetch's own progress
        // handling still runs.
        auto sftpProgress = p->session.sftp().onProgress;
        p->session.sftp().onProgress = [=](qint64 done, qint64 total) mutable {
            if (done == original)
                swap();
            sftpProgress(done, total);
        };
        auto ftpProgress = p->session.ftpWww().onProgress;
        // The FTP hook receives only the bytes so far, and the SFTP hook receives done and total.
        // Both swap at the same point.
        p->session.ftpWww().onProgress = [=](qint64 bytes) mutable {
            if (bytes == original)
                swap();
            ftpProgress(bytes);
        };
    }
    // A fresh pharmacy and distributor within one test.
    void restart()
    {
        // The old fixture is released before SetUp builds a new one, so each loop pass starts with
        // empty data on both sides.
        p.reset();
        SetUp();
    }
};

TEST_P(InvoiceFetchTest, FinalMessageListsWhatTheCheckOfEachInvoiceFound)
{
    // Two months of shelf life left on 05.03.2024, and a vital line whose
    // manufacturer asks 95.00 for a registered 92.40.
    tree().write("Н-1.12345", InvoiceFile({InvoiceLine("Д-1", "100").set(8, "05.05.2024"),
                                           InvoiceLine("Д-1", "200").set(15, "95.00")}));
    // One invoice is imported, and the final message adds one line per invoice naming each kind
    // found and its count.
    const auto out = GetBillButtonClick(p->session);
    EXPECT_EQ(out.imported, 1);
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен\n\nПроверка накладных:\nД-1: цена производителя выше "
                                     "реестровой — 1, короткий срок годности — 1");
    EXPECT_EQ(p->column("SELECT count(*) FROM Bills"), QStringList{"2"});
}

TEST_P(InvoiceFetchTest, TwoInvoicesAreImportedThenRemovedFromTheServer)
{
    tree().write("Н-1.12345", invoice("Д-1", 3));
    tree().write("Н-2.12345", invoice("Д-2", 2));
    // A file ending in another client's code must be left alone.
    tree().write("Н-3.54321", invoice("Д-3"));  // another client's
    const auto out = GetBillButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.imported, 2);
    // BillList's quantity is the line count of each invoice: 3 and 2, which makes the 5 margin
    // rows.
    EXPECT_EQ(p->column("SELECT doc || '|' || quantity FROM BillList ORDER BY doc"), (QStringList{"Д-1|3", "Д-2|2"}));
    EXPECT_EQ(p->column("SELECT count(*) FROM margin"), QStringList{"5"});
    EXPECT_FALSE(tree().exists("Н-1.12345"));
    EXPECT_FALSE(tree().exists("Н-2.12345"));
    EXPECT_TRUE(tree().exists("Н-3.54321"));
    // After a successful import neither the downloaded copy nor filelist.tmp remains locally.
    EXPECT_FALSE(QFile::exists(p->dir.file("Н-1.12345")));
    EXPECT_FALSE(QFile::exists(p->dir.file("filelist.tmp")));
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
    EXPECT_TRUE(p->ui.statuses.contains(kLoading));
    // The last two statuses are the done message, then an empty one that clears it.
    EXPECT_EQ(p->ui.statuses.mid(p->ui.statuses.size() - 2), (QStringList{"Накладные загружены", ""}));
}

TEST_P(InvoiceFetchTest, AnInvoicePublishedAgainCountsAsAlreadyLoaded)
{
    tree().write("Н-1.12345", invoice("Д-1", 3));
    ASSERT_EQ(GetBillButtonClick(p->session).imported, 1);
    // Prices are set so that the invoice counts as priced. Republishing identical content is then
    // counted as already loaded and keeps these prices: 3 rows × 120 = 360.
    p->ws.db().exec(QStringLiteral("UPDATE margin SET price = 120 WHERE doc = 'Д-1'"));
    tree().write("Н-1.12345", invoice("Д-1", 3));
    const auto out = GetBillButtonClick(p->session);
    EXPECT_EQ(out.imported, 0);
    EXPECT_EQ(out.alreadyLoaded, 1);
    EXPECT_FALSE(tree().exists("Н-1.12345"));
    EXPECT_EQ(p->column("SELECT count(*) || '|' || sum(price) FROM margin"), QStringList{"3|360.0"});
}

// A changed invoice over a priced one: "Нет" keeps the priced copy and leaves
// the distributor's new file here and on the server, never thrown away.
TEST_P(InvoiceFetchTest, AChangedInvoiceNotPutOverThePricedOneStaysOnTheServer)
{
    // Both answers are tried, each after restart() so they do not see each other's data.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Да" : "Нет");
        restart();
        tree().write("Н-1.12345", invoice("Д-1", 3));
        ASSERT_EQ(GetBillButtonClick(p->session).imported, 1);
        p->ws.db().exec(QStringLiteral("UPDATE margin SET price = 120 WHERE doc = 'Д-1'"));
        // Four lines instead of three makes the content differ, so the fetch asks a question.
        // answers holds the reply.
        tree().write("Н-1.12345", invoice("Д-1", 4));
        p->ui.answers = {replace};
        const auto out = GetBillButtonClick(p->session);
        EXPECT_EQ(out.imported, replace ? 1 : 0);
        EXPECT_EQ(out.alreadyLoaded, 0);
        EXPECT_EQ(tree().exists("Н-1.12345"), !replace);
        EXPECT_EQ(out.kept, replace ? QStringList() : QStringList{p->dir.file("Н-1.12345")});
        if (!replace) {
            EXPECT_EQ(p->dir.read("Н-1.12345"), invoice("Д-1", 4));
        }
        // "Да" replaces the invoice with 4 fresh rows without prices, so ifnull gives 0. "Нет"
        // keeps 3 × 120 = 360.
        EXPECT_EQ(p->column("SELECT count(*) || '|' || ifnull(sum(price), 0) FROM margin"),
                  QStringList{replace ? "4|0" : "3|360.0"});
    }
}

TEST_P(InvoiceFetchTest, ASizeMismatchKeepsTheFileHereAndOnTheServerAndImportsNothing)
{
    tree().write("Н-1.12345", invoice("Д-1", 3));
    const QByteArray republished = invoice("Д-1", 4);
    // After the swap the server holds 4 lines while 3 lines' bytes arrived. The error names the
    // file, the server keeps the republished copy, and the local copy keeps the old content.
    replaceDuringTransfer("Н-1.12345", republished);
    const auto out = GetBillButtonClick(p->session);
    EXPECT_EQ(out.imported, 0);
    ASSERT_EQ(p->ui.errors.size(), 1) << p->ui.errors.join('|').toStdString();
    EXPECT_TRUE(p->ui.errors[0].startsWith("Неверный контроль размера накладной"));
    EXPECT_TRUE(p->ui.errors[0].contains("Н-1.12345"));
    EXPECT_EQ(tree().read("Н-1.12345"), republished);
    EXPECT_EQ(p->dir.read("Н-1.12345"), invoice("Д-1", 3));
    EXPECT_EQ(p->column("SELECT count(*) FROM Bills"), QStringList{"0"});
    EXPECT_EQ(out.kept, QStringList{p->dir.file("Н-1.12345")});
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
}

TEST_P(InvoiceFetchTest, ABadFileStaysHereAndOnTheServerAndTheOthersStillCome)
{
    InvoiceLine shortLine("Д-1", "200");
    shortLine.f.removeLast();
    tree().write("Н-1.12345", InvoiceFile({InvoiceLine("Д-1", "100"), shortLine}));
    tree().write("Н-2.12345", invoice("Д-2"));
    const auto out = GetBillButtonClick(p->session);
    EXPECT_EQ(out.imported, 1);
    ASSERT_EQ(p->ui.errors.size(), 1);
    EXPECT_TRUE(p->ui.errors[0].contains("Н-1.12345")) << p->ui.errors[0].toStdString();
    EXPECT_TRUE(p->ui.errors[0].contains("строка 2"));
    EXPECT_TRUE(QFile::exists(p->dir.file("Н-1.12345")));
    EXPECT_TRUE(tree().exists("Н-1.12345"));  // nothing lost: it comes again when mended
    EXPECT_FALSE(tree().exists("Н-2.12345"));
    EXPECT_EQ(p->column("SELECT DISTINCT doc FROM Bills"), QStringList{"Д-2"});
}

TEST_P(InvoiceFetchTest, NothingWithoutAClientCode)
{
    tree().write("Н-1.12345", invoice("Д-1"));
    // With no client code no connection is opened, so the server file stays.
    p->setClient(QString());
    const auto out = GetBillButtonClick(p->session);
    EXPECT_FALSE(out.opened);
    EXPECT_EQ(p->ui.errors, QStringList{"Нет кода клиента"});
    EXPECT_TRUE(tree().exists("Н-1.12345"));
}

// What the distributor's copy of the log gets, by protocol and mode.
TEST_P(InvoiceFetchTest, LogLinesByMode)
{
    // Each mode runs two fetches: a good one, then one whose file changes on the way. The expected
    // counts differ by protocol. Over SFTP, branch mode logs no "received" line, main mode logs no
    // size mismatch, and neither logs the loading lines.
    for (const bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "branch mode" : "main mode");
        restart();
        if (branch)
            branchMode();
        const QString suffix = branch ? QStringLiteral("12345_2") : QStringLiteral("12345");
        // One run with a good invoice, one with an invoice that changes on the way.
        tree().write("Н-1." + suffix, invoice("Д-1"));
        GetBillButtonClick(p->session);
        p->ui.statuses.clear();
        tree().write("Н-2." + suffix, invoice("Д-2"));
        replaceDuringTransfer("Н-2." + suffix, invoice("Д-2", 5));
        GetBillButtonClick(p->session);
        // A log that was never written counts as empty, so every count in it is 0.
        const QString log = tree().exists("log/" + suffix) ? serverLog(suffix) : QString();
        const bool sftp = GetParam() == Protocol::Sftp;
        EXPECT_EQ(log.count(";Получение накладных;Получено 1 накладных;"), sftp && branch ? 0 : 1) << log.toStdString();
        EXPECT_EQ(log.count(";Получение накладных;Неверный контроль размера накладной;"), sftp && !branch ? 0 : 1)
            << log.toStdString();
        EXPECT_EQ(log.count(";Загрузка накладных в базу;Успешно;"), sftp ? 0 : 1);
        EXPECT_EQ(log.count(";Загрузка в базу документа накладной;Успешно;"), sftp ? 0 : 1);
        // Only Д-1 is in the database, because Д-2 was rejected for its size.
        EXPECT_EQ(p->column("SELECT doc FROM BillList"), QStringList{"Д-1"});
    }
}

TEST_P(InvoiceFetchTest, AnEmptyServerSaysSo)
{
    // Declines the backup question. Over SFTP the empty-server message is asked without offering
    // the backup.
    p->ui.answers = {false};
    const auto out = GetBillButtonClick(p->session);
    EXPECT_TRUE(out.opened);
    EXPECT_EQ(out.imported, 0);
    EXPECT_EQ(p->ui.questions,
              QStringList{GetParam() == Protocol::Sftp ? "На сервере нет готовых накладных"
                                                       : "На сервере нет готовых накладных, проверить на запасном?"});
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
}

// The server's directory is shared by every pharmacy: a name is ours only
// when it ends in our code (and, in branch mode, our branch) exactly.
TEST_P(InvoiceFetchTest, AnotherPharmacysInvoicesStayOnTheServer)
{
    for (const bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "branch mode" : "main mode");
        restart();
        if (branch)
            branchMode();
        const QString own = branch ? QStringLiteral("Н-1.12345_2") : QStringLiteral("Н-1.12345");
        // Each name differs from ours only by a longer code, an extra suffix or an extension.
        // Branch mode adds another branch's file and the main pharmacy's own, so out.listed must
        // be 1 in both modes.
        QStringList others{"B.123456", "E.12345.old", "Н-5.123456_2", "Н-6.12345_2.bak"};
        if (branch)  // another branch's, and the main pharmacy's own
            others << "Н-7.12345_3"
                   << "Н-8.12345";
        tree().write(own, invoice("Д-1"));
        for (const QString &name : others)
            tree().write(name, invoice("Д-" + name));
        const auto out = GetBillButtonClick(p->session);
        EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
        EXPECT_EQ(out.listed, 1);
        EXPECT_EQ(out.imported, 1);
        EXPECT_EQ(p->column("SELECT doc FROM BillList"), QStringList{"Д-1"});
        EXPECT_FALSE(tree().exists(own));
        for (const QString &name : others) {
            EXPECT_TRUE(tree().exists(name)) << name.toStdString();
            EXPECT_FALSE(QFile::exists(p->dir.file(name))) << name.toStdString();
        }
    }
}

// A name of 250 characters fits the server's file system but not ours with
// what a download adds to it: it is stored under a short local name, and
// the files beside it come as well.
TEST_P(InvoiceFetchTest, AVeryLongNameIsFetchedUnderAShortLocalName)
{
    // 2 + 244 + 6 = 252 characters.
    const QString longName = "Н-" + QString(244, QLatin1Char('x')) + ".12345";
    ASSERT_EQ(longName.size(), 252);
    tree().write("Н-1.12345", invoice("Д-1"));
    tree().write(longName, invoice("Д-2"));
    tree().write("Н-3.12345", invoice("Д-3"));
    const auto out = GetBillButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.imported, 3);
    EXPECT_EQ(p->column("SELECT doc FROM BillList ORDER BY doc"), (QStringList{"Д-1", "Д-2", "Д-3"}));
    EXPECT_FALSE(tree().exists(longName));
    // No local file is left matching Н-* or *~*, whether under the long name or a short one.
    EXPECT_EQ(QDir(p->dir.path()).entryList({"Н-*", "*~*"}, QDir::Files), QStringList{});
}

// Every TEST_P of InvoiceFetchTest runs twice, once per protocol. ProtocolName names each run.
INSTANTIATE_TEST_SUITE_P(Both, InvoiceFetchTest, ::testing::Values(Protocol::Sftp, Protocol::Ftp), ProtocolName);

// The hosted SFTP server keeps the client's files under "ftp/prog/".
class HostedSftpTest : public InvoiceFetchTest {};

TEST_P(HostedSftpTest, InvoicesComeFromUnderTheRemoteBase)
{
    // The tree is restocked with the base under ftp/prog/, and the session is pointed at the SSH
    // server's port.
    tree().clear();
    StockDistributor(tree(), QStringLiteral("ftp/prog/"));
    p->hostedSftp(OrdersServers::ssh()->port());
    tree().write("ftp/prog/Н-1.12345", invoice("Д-1"));
    // Outside the hosted base, so this file must be neither listed nor removed.
    tree().write("Н-2.12345", invoice("Д-2"));  // not where the hosted server's files are
    const auto out = GetBillButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.imported, 1);
    EXPECT_EQ(p->column("SELECT doc FROM BillList"), QStringList{"Д-1"});
    EXPECT_FALSE(tree().exists("ftp/prog/Н-1.12345"));
    EXPECT_TRUE(tree().exists("Н-2.12345"));
}

INSTANTIATE_TEST_SUITE_P(Sftp, HostedSftpTest, ::testing::Values(Protocol::Sftp), ProtocolName);

// A stored invoice the server would not remove comes again with the next
// fetch: the final message and the exchange log say so. SFTP only: the FTP
// server runs as root and may remove anything.
class ServerKeepsTest : public InvoiceFetchTest {};

TEST_P(ServerKeepsTest, AFailedServerDeleteIsReported)
{
    tree().write("Н-1.12345", invoice("Д-1"));
    // Removing the owner's write permission from the server root makes the delete fail while
    // downloads still work.
    QFile::setPermissions(tree().root(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                             | QFileDevice::ExeOther);
    const auto out = GetBillButtonClick(p->session);
    // Write permission is restored before any assertion, so a failing ASSERT cannot leave the
    // directory locked for later tests.
    QFile::setPermissions(tree().root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.imported, 1);
    EXPECT_TRUE(tree().exists("Н-1.12345"));
    ASSERT_EQ(out.notRemoved.size(), 1);
    EXPECT_TRUE(out.notRemoved[0].startsWith("Н-1.12345: ")) << out.notRemoved[0].toStdString();
    const QString message = p->ui.messages.last();
    EXPECT_TRUE(message.startsWith("Обмен завершен\n")) << message.toStdString();
    EXPECT_TRUE(message.contains("не удалены на сервере")) << message.toStdString();
    EXPECT_TRUE(message.contains(out.notRemoved[0]));
    // The server's log records the same failed removal, with the file name.
    EXPECT_TRUE(serverLog().contains(";Получение накладных;Накладная загружена, но не удалена на сервере: Н-1.12345: "))
        << serverLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sftp, ServerKeepsTest, ::testing::Values(Protocol::Sftp), ProtocolName);

// Main mode over FTP lists the branches' invoices too (the mask ends in "*").
class MainModeFtpTest : public InvoiceFetchTest {};

TEST_P(MainModeFtpTest, ABranchsInvoiceStaysOnTheServerUnlessTheBoxIsChecked)
{
    for (const bool billDelete : {false, true}) {
        SCOPED_TRACE(billDelete ? "box checked" : "box unchecked");
        restart();
        // BillDelete decides whether a branch's invoice fetched in main mode is removed from the
        // server. The local copy is gone either way.
        p->settings().setFlag(cfg::BillDelete, billDelete);
        tree().write("Н-1.12345", invoice("Д-1"));
        tree().write("Н-2.12345_2", invoice("Д-2"));
        const auto out = GetBillButtonClick(p->session);
        EXPECT_EQ(out.imported, 2);
        EXPECT_FALSE(tree().exists("Н-1.12345"));
        EXPECT_EQ(tree().exists("Н-2.12345_2"), !billDelete);
        EXPECT_FALSE(QFile::exists(p->dir.file("Н-2.12345_2")));
    }
}

INSTANTIATE_TEST_SUITE_P(Ftp, MainModeFtpTest, ::testing::Values(Protocol::Ftp), ProtocolName);

// Over FTP, no invoice on the primary server: the backup server, if the user agrees.
class BackupServerTest : public InvoiceFetchTest {
protected:
    // Clears the shared backup tree and creates log in it, then gives the two FTP services their
    // roles after the base SetUp.
    void SetUp() override
    {
        InvoiceFetchTest::SetUp();
        backup().clear();
        backup().mkdir("log");
        p->ftp(*backupFtp(), true);            // the direct server's FTP service: the backup role
        p->ftp(*OrdersServers::ftp(), false);  // the hosted server: the primary role
    }
    // The backup server's files, shared across tests through backupFtp().
    DistributorTree &backup() { return backupFtp()->tree(); }
};

TEST_P(BackupServerTest, YesFetchesFromTheBackupServer)
{
    backup().write("Н-1.12345", invoice("Д-1"));
    p->ui.answers = {true};
    const auto out = GetBillButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->ui.questions, QStringList{"На сервере нет готовых накладных, проверить на запасном?"});
    EXPECT_EQ(out.imported, 1);
    EXPECT_EQ(p->column("SELECT doc FROM BillList"), QStringList{"Д-1"});
    EXPECT_FALSE(backup().exists("Н-1.12345"));
    // The primary's log notes the fallback, and the backup gets its own log line for what was
    // received there.
    EXPECT_TRUE(serverLog().contains(";Получение накладных;На сервере нет готовых накладных, смотрим на домашнем;"));
    EXPECT_TRUE(text::decode(backup().read("log/12345")).contains(";Получение накладных;Получено 1 накладных;"));
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
}

TEST_P(BackupServerTest, NoLeavesTheBackupServerAlone)
{
    backup().write("Н-1.12345", invoice("Д-1"));
    p->ui.answers = {false};
    const auto out = GetBillButtonClick(p->session);
    EXPECT_EQ(out.imported, 0);
    EXPECT_TRUE(backup().exists("Н-1.12345"));
    // With "Нет" the backup is not even logged to.
    EXPECT_FALSE(backup().exists("log/12345"));
    EXPECT_EQ(p->column("SELECT count(*) FROM BillList"), QStringList{"0"});
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
}

INSTANTIATE_TEST_SUITE_P(Ftp, BackupServerTest, ::testing::Values(Protocol::Ftp), ProtocolName);

// The headless command: --yes and --no answer the question about the backup server.
TEST(InvoicesCommandLine, FetchesFromTheBackupServerOnlyWithYes)
{
    // The client runs in a separate process, so servers and the client code are configured through
    // its commands. The primary is left stocked but without invoices.
    FtpServer *primary = OrdersServers::ftp();
    primary->tree().clear();
    StockDistributor(primary->tree(), QString());
    backupFtp()->tree().clear();
    backupFtp()->tree().mkdir("log");
    backupFtp()->tree().write("Н-1.12345", InvoiceFile({InvoiceLine("Д-1", "100")}));
    TempDataDir dir;
    auto client = [&dir](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(VELDANA_CLIENT_BINARY), QStringList{"--data-dir", dir.path()} + args);
        // Waits up to 120 s for the client to finish.
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    ASSERT_EQ(client({"servers", "SFTP=0", "DirectConnection=0", "HostedFtpHost=127.0.0.1",
                      QStringLiteral("HostedFtpPort=%1").arg(primary->port()), "HostedFtpLogin=" + FtpServer::user(),
                      "HostedFtpPassword=" + FtpServer::password(), "DirectFtpHost=127.0.0.1",
                      QStringLiteral("DirectFtpPort=%1").arg(backupFtp()->port()), "DirectLogin=" + FtpServer::user(),
                      "DirectPassword=" + FtpServer::password()})
                  .first,
              0);
    // Client 12345, so the backup's Н-1.12345 counts as this pharmacy's.
    ASSERT_EQ(client({"configure", "--client", "12345"}).first, 0);

    // With --no the question is answered "no": nothing loads and the file stays on the backup.
    auto [code, out] = client({"--no", "invoices-fetch"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains("Загружено накладных: 0")) << out.toStdString();
    EXPECT_TRUE(backupFtp()->tree().exists("Н-1.12345"));

    // Same data directory, so this run reuses the configuration. --yes loads the one invoice and
    // removes it from the backup.
    std::tie(code, out) = client({"--yes", "invoices-fetch"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains("Обмен завершен")) << out.toStdString();
    EXPECT_TRUE(out.contains("Загружено накладных: 1")) << out.toStdString();
    EXPECT_FALSE(backupFtp()->tree().exists("Н-1.12345"));
}

}  // namespace
