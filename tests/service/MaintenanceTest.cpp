/*
 * Tests database maintenance by calling its functions on a Workspace in a temporary data
 * directory. A recording interaction captures messages, progress values and file choices, and a
 * fixed clock makes the names of copies and kept damaged files predictable. Damage is made by
 * closing the workspace, overwriting whole 4096-byte pages of base.abs and opening it again. The
 * tests cover daily backups, restore and its refusals, repair beside the write-ahead journal and
 * another connection, compaction, and the listing of copies. At the end the client binary itself
 * is run as a separate process for its maintenance commands.
 */
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/DatabaseDamage.h"
#include "db/SqliteFile.h"
#include "service/DatabaseMaintenance.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MaintenanceTest : public ::testing::Test {
protected:
    // Every test starts with an open workspace; tests that damage the file reset ws first and call
    // open() again.
    MaintenanceTest() { open(); }
    void open() { ws = std::make_unique<Workspace>(dir.path(), QRect(0, 0, 1000, 600)); }
    Database &db() { return ws->db(); }
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    // All rows go in one transaction. Each name is 200 characters, so a few thousand rows spread
    // over many pages and a damaged page loses only part of them.
    void addOrders(int n)
    {
        Database::Transaction tx(db());
        for (int i = 0; i < n; ++i)
            db().exec(QStringLiteral("INSERT INTO orders (id, Code, Name) VALUES (:id, :code, :name)"),
                      {{"id", i}, {"code", QString::number(100000 + i)}, {"name", QString(200, QChar(u'Я'))}});
        tx.commit();
    }
    // Closing and reopening the connection makes the bytes read from disk the whole database, not
    // a file with pages still waiting elsewhere.
    QByteArray liveBytes()
    {
        // The connection is closed so that the bytes on disk are all there is.
        db().close();
        const QByteArray b = dir.read(QStringLiteral("base.abs"));
        db().reopen();
        return b;
    }

    TempDataDir dir;
    std::unique_ptr<Workspace> ws;
    RecordingInteraction ui;
    // Every copy and kept-file name in these tests comes from this clock reading, not the real
    // time.
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
};

TEST_F(MaintenanceTest, TwoBackupsOnOneDayLeaveOneFileWithTheLaterContent)
{
    ConfigRow(db()).set({{"RegistrationCode", "A1"}});
    const QString first = maintenance::BackupDatabase(*ws, clock, ui);
    EXPECT_EQ(first, dir.file(QStringLiteral("base_15.12.2026")));
    addOrders(3);
    // A later time on the same day: the second backup must return the same path and overwrite the
    // file.
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(17, 0, 0)));
    EXPECT_EQ(maintenance::BackupDatabase(*ws, clock, ui), first);
    // Both backups report the same text, because they produced the same file.
    EXPECT_EQ(ui.messages, QStringList(2, QStringLiteral("Создана копия от 15.12.2026: ") + first));
    EXPECT_TRUE(ui.progress.contains(100));
    // Progress reached 100 during the backup and was reset to 0 at the end.
    EXPECT_EQ(ui.progress.last(), 0);

    const QStringList backups = QDir(dir.path()).entryList({QStringLiteral("base_*")}, QDir::Files);
    EXPECT_EQ(backups, QStringList{QStringLiteral("base_15.12.2026")});
    SqliteFile copy(first, SqliteFile::ReadWrite);
    EXPECT_EQ(sqlitefile::integrityCheck(copy.get()), QStringLiteral("ok"));
    Database check(first, QStringLiteral("check"));
    // Three rows show that the copy holds the later content, not the first backup.
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM orders")).toInt(), 3);
}

TEST_F(MaintenanceTest, RestoreBringsBackTheTablesAndTheConfigurationRow)
{
    // CodFilial is stored as the integer 7 and read back as the text "7" after the restore.
    ConfigRow(db()).set({{"RegistrationCode", "KEEP1"}, {"CodFilial", 7}});
    addOrders(5);
    const QString copy = maintenance::BackupDatabase(*ws, clock, ui);
    db().exec(QStringLiteral("DELETE FROM orders"));
    ConfigRow(db()).set({{"RegistrationCode", "CHANGED"}});

    maintenance::RestoreDatabase(*ws, copy, clock, ui);
    EXPECT_EQ(count(QStringLiteral("orders")), 5);
    EXPECT_EQ(count(QStringLiteral("config")), 1);
    EXPECT_EQ(ConfigRow(db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("KEEP1"));
    EXPECT_EQ(ConfigRow(db()).text(QStringLiteral("CodFilial")), QStringLiteral("7"));
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Восстановлена копия из ") + copy);
    // The temporary restore file is gone after a successful restore.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("base.abs.restore"))));
    // The connection works on the restored file.
    addOrders(1);
    EXPECT_EQ(count(QStringLiteral("orders")), 6);
}

TEST_F(MaintenanceTest, RestoreRefusesWhatIsNotASoundCopyAndLeavesBaseAbsByteIdentical)
{
    addOrders(50);
    const QString good = maintenance::BackupDatabase(*ws, clock, ui);
    QByteArray damaged = dir.read(QFileInfo(good).fileName());
    // Overwrites bytes 12288 to 20479 (4096*3 up to 4096*5), clipped to the copy's size.
    for (qsizetype i = 4096 * 3; i < 4096 * 5 && i < damaged.size(); ++i)
        damaged[i] = char(0x5A);
    dir.write(QStringLiteral("damaged_copy"), damaged);
    dir.write(QStringLiteral("text_file"), "это не база данных\r\n");
    {
        // A valid database that lacks the program's tables; the list also includes a plain text
        // file and a path that does not exist.
        SqliteFile foreign(dir.file(QStringLiteral("foreign.db")), SqliteFile::Create);
        foreign.exec(QStringLiteral("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')"));
    }
    const QByteArray before = liveBytes();
    // Each refused source must throw AppError, report nothing, and leave base.abs, its 50 rows and
    // the working directory as they were.
    for (const char *name : {"damaged_copy", "text_file", "foreign.db", "missing_file"}) {
        ui.messages.clear();
        EXPECT_THROW(maintenance::RestoreDatabase(*ws, dir.file(QString::fromLatin1(name)), clock, ui), AppError)
            << name;
        EXPECT_TRUE(ui.messages.isEmpty()) << name;
        EXPECT_EQ(liveBytes(), before) << name;
        EXPECT_EQ(count(QStringLiteral("orders")), 50) << name;
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("base.abs.restore")))) << name;
    }
}

// Two restores within one second (the same clock reading): each replaced
// base.abs is kept under its own name, none written over by the next.
TEST_F(MaintenanceTest, RestoresWithinOneSecondKeepEveryReplacedFile)
{
    addOrders(1);
    const QString copy = maintenance::BackupDatabase(*ws, clock, ui);
    addOrders(7);
    const QByteArray today = liveBytes();
    // Both restores run at the same clock reading, so their kept files would get the same stamp
    // unless one name is varied.
    const QString first = maintenance::RestoreDatabase(*ws, copy, clock, ui);
    const QString second = maintenance::RestoreDatabase(*ws, copy, clock, ui);
    EXPECT_NE(first, second);
    // The first kept file is the live file as it was before the first restore: 1 + 7 = 8 orders.
    EXPECT_EQ(dir.read(QFileInfo(first).fileName()), today);
    Database kept(first, QStringLiteral("kept"));
    EXPECT_EQ(kept.scalar(QStringLiteral("SELECT count(*) FROM orders")).toInt(), 8);
    // The live file now holds only the single row from the copy.
    EXPECT_EQ(count(QStringLiteral("orders")), 1);
}

// A copy of base.abs taken while a program was running on it: its latest
// orders are still in the journal beside it and must come with the restore.
TEST_F(MaintenanceTest, RestoreOfACopyWithItsJournalBesideBringsTheJournalsRowsToo)
{
    TempDataDir elsewhere;
    const QString other = elsewhere.file(QStringLiteral("base.abs"));
    // The live file, still without orders, is copied to a second directory.
    elsewhere.write(QStringLiteral("base.abs"), liveBytes());
    {
        // Kept open while copying, so the two inserted rows stay in the -wal file and are not yet
        // in base.abs.
        Database running(other, QStringLiteral("running"));
        running.exec(QStringLiteral("INSERT INTO orders (id, Code) VALUES (1, 'A'), (2, 'B')"));
        ASSERT_GT(QFileInfo(other + QStringLiteral("-wal")).size(), 0);
        TempDataDir usb;
        // Copies base.abs and its -wal together, as a copy taken from a running program would be.
        for (const char *suffix : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(other + QLatin1String(suffix),
                                    usb.file(QStringLiteral("base.abs") + QLatin1String(suffix))));
        maintenance::RestoreDatabase(*ws, usb.file(QStringLiteral("base.abs")), clock, ui);
        // The restore leaves the source's journal where it was.
        EXPECT_TRUE(QFile::exists(usb.file(QStringLiteral("base.abs-wal"))));
    }
    // Both rows could only come from the journal, since the copied base.abs had none.
    EXPECT_EQ(count(QStringLiteral("orders")), 2);
    // No journal of the temporary restore file is left behind.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("base.abs.restore-wal"))));
}

// A damaged copy already there under the stamp of this second stays as it
// is; the repair keeps the damaged file under another name.
TEST_F(MaintenanceTest, RepairNeverRemovesAnEarlierDamagedCopyOfTheSameSecond)
{
    addOrders(2000);
    ws.reset();
    QByteArray bytes = dir.read(QStringLiteral("base.abs"));
    // Start of a page near the middle: a 1,000,000-byte file gives 1000000/4096 = 244, /2 = 122,
    // *4096 = 499712.
    const qsizetype at = (bytes.size() / 4096 / 2) * 4096;
    for (qsizetype i = at; i < at + 4096; ++i)
        bytes[i] = char(0xA5);
    dir.write(QStringLiteral("base.abs"), bytes);
    // The same name a repair at this clock reading would choose for its kept file.
    const QString earlier = QStringLiteral("base_damaged_15.12.2026_10-00-00");
    dir.write(earlier, "the file an earlier repair kept");
    open();
    const maintenance::RepairReport r = maintenance::RepairDatabase(*ws, clock, ui);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(dir.read(earlier), QByteArray("the file an earlier repair kept"));
    // The repair keeps the damaged bytes under a different name and leaves the earlier file alone.
    EXPECT_EQ(dir.read(QFileInfo(r.damagedCopy).fileName()), bytes);
}

TEST_F(MaintenanceTest, CancelledRestoreChangesNothingAndSaysNothing)
{
    addOrders(2);
    const QByteArray before = liveBytes();
    // One empty file choice stands for the user cancelling the file dialog.
    ui.files = {QString()};
    // A cancelled choice returns false without touching the live file.
    EXPECT_FALSE(maintenance::RestoreChosenCopy(*ws, clock, ui));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_EQ(liveBytes(), before);
}

TEST_F(MaintenanceTest, RepairOfASoundDatabaseChangesNothing)
{
    addOrders(10);
    const maintenance::RepairReport r = maintenance::RepairDatabase(*ws, clock, ui);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(count(QStringLiteral("orders")), 10);
    // A sound file is not copied aside as damaged.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("base_damaged_*")}).isEmpty());
}

TEST_F(MaintenanceTest, RepairOfADamagedFileKeepsWhatIsReadableAndTheDamagedFile)
{
    ConfigRow(db()).set({{"RegistrationCode", "R77"}});
    addOrders(2000);
    ws.reset();
    // Overwrite a few pages in the middle of the orders' rows.
    QByteArray bytes = dir.read(QStringLiteral("base.abs"));
    const qsizetype page = 4096;
    // More than 60 pages, so two overwritten pages in the middle take only part of the rows.
    ASSERT_GT(bytes.size(), page * 60);
    const qsizetype at = (bytes.size() / page / 2) * page;
    for (qsizetype i = at; i < at + 2 * page; ++i)
        bytes[i] = char(0xA5);
    dir.write(QStringLiteral("base.abs"), bytes);

    open();
    const maintenance::RepairReport r = maintenance::RepairDatabase(*ws, clock, ui);
    EXPECT_TRUE(r.damaged);
    EXPECT_NE(r.problems, QStringLiteral("ok"));
    EXPECT_TRUE(r.tablesWithLoss.contains(QStringLiteral("orders"))) << r.tablesWithLoss.join(',').toStdString();
    const int kept = count(QStringLiteral("orders"));
    // Some rows are lost but most survive: more than 1500 of the 2000.
    EXPECT_GT(kept, 1500);
    EXPECT_LT(kept, 2000);
    // Rows from both sides of the damage survive.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT min(id) FROM orders")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT max(id) FROM orders")).toInt(), 1999);
    EXPECT_EQ(ConfigRow(db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("R77"));
    // The rebuilt live file passes the integrity check.
    EXPECT_EQ(sqlitefile::integrityCheck(db().engine()), QStringLiteral("ok"));
    EXPECT_EQ(dir.read(QFileInfo(r.damagedCopy).fileName()), bytes);
    // The kept file starts with base_damaged_ and the clock's day, and the message names it.
    EXPECT_TRUE(QFileInfo(r.damagedCopy).fileName().startsWith(QStringLiteral("base_damaged_15.12.2026")));
    EXPECT_TRUE(ui.messages.last().contains(QFileInfo(r.damagedCopy).fileName()));
}

// A damaged page that hands out a rowid lower than the rows before it, and
// an unreadable page behind it: the repair goes past both and ends.
TEST_F(MaintenanceTest, RepairEndsOnRowidsOutOfOrder)
{
    db().exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
    {
        Database::Transaction tx(db());
        for (int i = 1; i <= 2000; ++i)
            db().exec(
                QStringLiteral("INSERT INTO notes (t) VALUES (:t)"),
                {{"t", QStringLiteral("ROW%1").arg(i, 5, 10, QLatin1Char('0')) + QString(200, QLatin1Char('x'))}});
        tx.commit();
    }
    ws.reset();
    QByteArray bytes = dir.read(QStringLiteral("base.abs"));
    // The byte offset of a row's text; for example, i = 1500 finds "ROW01500".
    auto at = [&](int i) { return bytes.indexOf(QStringLiteral("ROW%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1()); };
    // The last row of a page gets rowid 5 (its rowid lies two bytes before
    // its three-byte record header), and the page after it is overwritten.
    int last = 1500;
    // Moves last forward until the next row lies on another page, so last is the final row on its
    // page.
    while (at(last + 1) / 4096 == at(last) / 4096)
        ++last;
    const qsizetype row = at(last);
    // Checks the rowid's two-byte varint. If last were 1510, the bytes would be 0x80|11 and 102,
    // because 1510 = 11*128 + 102.
    ASSERT_EQ(uchar(bytes[row - 5]), 0x80 | (last >> 7));
    ASSERT_EQ(uchar(bytes[row - 4]), last & 0x7f);
    // The bytes 0x80, 0x05 encode rowid 5, lower than the rows before it on the page.
    bytes[row - 5] = char(0x80);
    bytes[row - 4] = char(0x05);
    // The page after that row is overwritten as well.
    const qsizetype next = at(last + 1) / 4096 * 4096;
    for (qsizetype i = next; i < next + 4096; ++i)
        bytes[i] = char(0xA5);
    dir.write(QStringLiteral("base.abs"), bytes);
    open();

    const maintenance::RepairReport r = maintenance::RepairDatabase(*ws, clock, ui);
    EXPECT_TRUE(r.tablesWithLoss.contains(QStringLiteral("notes")));
    EXPECT_EQ(sqlitefile::integrityCheck(db().engine()), QStringLiteral("ok"));
    EXPECT_GT(count(QStringLiteral("notes")), 1900);
    // A maximum rowid of 2000 shows that rows behind both damaged spots were still recovered.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT max(rowid) FROM notes")).toInt(), 2000);
}

TEST_F(MaintenanceTest, CompactionShrinksTheFileAndKeepsTheRows)
{
    addOrders(3000);
    // Only ids 0 to 9 remain, leaving most pages free for compaction to drop.
    db().exec(QStringLiteral("DELETE FROM orders WHERE id >= 10"));
    // The call returns the file sizes before and after.
    const auto [before, after] = maintenance::CompactDatabase(*ws, ui);
    EXPECT_LT(after, before);
    EXPECT_EQ(count(QStringLiteral("orders")), 10);
    EXPECT_FALSE(ui.progress.isEmpty());
    EXPECT_EQ(ui.progress.last(), 0);
}

// A second connection (the poller's, during a poll) has committed pages in
// the journal and stays open while the damaged file is repaired.
TEST_F(MaintenanceTest, RepairBesideAnotherConnectionWithJournalPagesLosesNothingAndNeverMixesFiles)
{
    ConfigRow(db()).set({{"RegistrationCode", "W1"}});
    addOrders(2000);
    ws.reset();
    QByteArray bytes = dir.read(QStringLiteral("base.abs"));
    const qsizetype page = 4096;
    const qsizetype at = (bytes.size() / page / 2) * page;
    for (qsizetype i = at; i < at + page; ++i)
        bytes[i] = char(0xA5);
    dir.write(QStringLiteral("base.abs"), bytes);
    open();

    // A second connection to the same file, open alongside the workspace.
    auto other = std::make_unique<Database>(dir.file(QStringLiteral("base.abs")), QStringLiteral("poller"));
    // Each insert must leave committed pages in the -wal file, not in base.abs.
    auto writeAside = [&](int code) {
        other->exec(QStringLiteral("INSERT INTO ordernow (code, quantity) VALUES (:c, 1)"), {{"c", code}});
        EXPECT_GT(QFileInfo(dir.file(QStringLiteral("base.abs-wal"))).size(), 0);
    };
    writeAside(1);

    // Still open: the repair refuses and changes nothing, and the pages
    // written aside are in the file.
    try {
        maintenance::RepairDatabase(*ws, clock, ui);
        FAIL() << "repaired under another connection";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("используется другим подключением")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("base_damaged_*")}).isEmpty());
    EXPECT_EQ(count(QStringLiteral("ordernow")), 1);
    writeAside(2);

    // The window stops its poller first: then the repair goes on.
    ws->setOtherUsers([&] { other.reset(); }, [] {});
    const maintenance::RepairReport r = maintenance::RepairDatabase(*ws, clock, ui);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(sqlitefile::integrityCheck(db().engine()), QStringLiteral("ok"));
    // Both rows written beside the damaged file, before and after the refusal, survive the repair.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(code) FROM (SELECT code FROM ordernow ORDER BY code)"))
                  .toString(),
              QStringLiteral("1,2"));
    EXPECT_EQ(ConfigRow(db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("W1"));
    ws.reset();
    // A fresh workspace on the repaired file still sees both rows, so they were written to disk.
    Workspace again(dir.path(), QRect());
    EXPECT_EQ(again.db().scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt(), 2);
}

TEST_F(MaintenanceTest, CopiesAreListedNewestFirstAndCopiesBeforeAnUpdateKeepTheDaysCopy)
{
    const QString day = maintenance::BackupDatabase(*ws, clock, ui);
    const QByteArray dayBytes = dir.read(QFileInfo(day).fileName());
    addOrders(1);
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(11, 30, 5)));
    // A copy before an update takes a base_auto_ name stamped to the second, and leaves the day's
    // copy alone.
    ASSERT_TRUE(maintenance::BackupBeforeUpdate(db(), dir.path(), clock, ui));
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)));
    ASSERT_TRUE(maintenance::BackupBeforeUpdate(db(), dir.path(), clock, ui));
    EXPECT_EQ(dir.read(QFileInfo(day).fileName()), dayBytes);
    // Neither this text file nor the damaged-file copy below may appear among the listed copies.
    dir.write(QStringLiteral("base_notes.txt"), "не база данных");
    dir.write(QStringLiteral("base_damaged_01.12.2026_10-00-00"), dayBytes);
    const struct {
        const char *name;
        int minutesAgo;
    } ages[] = {{"base_15.12.2026", 30}, {"base_auto_15.12.2026_11-30-05", 20}, {"base_auto_15.12.2026_12-00-00", 50}};
    for (const auto &a : ages) {
        QFile f(dir.file(QString::fromLatin1(a.name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * a.minutesAgo), QFileDevice::FileModificationTime));
    }
    QStringList names;
    for (const maintenance::BackupCopy &c : maintenance::ListBackupCopies(dir.path())) {
        names << c.name;
        // Each listed size is the file's size on disk.
        EXPECT_EQ(c.size, QFileInfo(c.path).size());
    }
    EXPECT_EQ(names,
              (QStringList{"base_auto_15.12.2026_11-30-05", "base_15.12.2026", "base_auto_15.12.2026_12-00-00"}));
    EXPECT_TRUE(ui.errors.isEmpty());
}

TEST(MaintenanceOfAFileThatIsNoDatabase, RepairStartsAnEmptyDatabaseAndKeepsTheFile)
{
    TempDataDir dir;
    const QByteArray letter("Это письмо, а не база данных.\n");
    dir.write(QStringLiteral("base.abs"), letter);
    // A plain text file as base.abs: KeepDamaged lets the workspace open, but db() throws until
    // the repair.
    Workspace ws(dir.path(), QRect(), QStringLiteral("base"), nullptr, Workspace::OnDamage::KeepDamaged);
    ASSERT_FALSE(ws.databaseDamage().isEmpty());
    EXPECT_THROW(ws.db(), AppError);
    RecordingInteraction ui;
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
    const maintenance::RepairReport r = maintenance::RepairDatabase(ws, clock, ui);
    EXPECT_TRUE(r.damaged);
    EXPECT_TRUE(ws.databaseDamage().isEmpty());
    // The repair starts a new database holding one config row.
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
    // The text file is kept byte for byte under the damaged-file name of the clock's second.
    EXPECT_EQ(dir.read(QStringLiteral("base_damaged_15.12.2026_10-00-00")), letter);
    EXPECT_TRUE(ui.messages.last().contains(QStringLiteral("создана новая пустая база данных")))
        << ui.messages.last().toStdString();
}

// base.abs emptied (a crash, a failed copy), with or without its journal
// beside it. Taken for a new database it would lose the journal, and the
// next backup would replace the day's copy by an empty database.
TEST(MaintenanceOfAnEmptyBaseAbs, TheStartRefusesItAndTheRepairKeepsTheJournal)
{
    TempDataDir elsewhere;
    QByteArray journal;
    {
        // A short-lived database, used only to get a non-empty journal.
        Database running(elsewhere.file(QStringLiteral("base.abs")), QStringLiteral("running"));
        running.exec(QStringLiteral("CREATE TABLE t (x)"));
        running.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        journal = elsewhere.read(QStringLiteral("base.abs-wal"));
    }
    ASSERT_FALSE(journal.isEmpty());
    // Two rounds: an empty base.abs alone, and an empty base.abs with that journal beside it.
    for (const QByteArray &beside : {QByteArray(), journal}) {
        TempDataDir dir;
        dir.write(QStringLiteral("base.abs"), QByteArray());
        if (!beside.isEmpty())
            dir.write(QStringLiteral("base.abs-wal"), beside);
        dir.write(QStringLiteral("base_15.12.2026"), "the day's copy");
        // A default open refuses the empty file and leaves the journal untouched.
        EXPECT_THROW(Workspace(dir.path(), QRect()), DatabaseDamaged);
        if (!beside.isEmpty()) {
            EXPECT_EQ(dir.read(QStringLiteral("base.abs-wal")), beside);
        }

        Workspace ws(dir.path(), QRect(), QStringLiteral("base"), nullptr, Workspace::OnDamage::KeepDamaged);
        ASSERT_FALSE(ws.databaseDamage().isEmpty());
        RecordingInteraction ui;
        FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
        // A backup of the damaged workspace throws and leaves the day's copy as it was.
        EXPECT_THROW(maintenance::BackupDatabase(ws, clock, ui), AppError);
        EXPECT_EQ(dir.read(QStringLiteral("base_15.12.2026")), QByteArray("the day's copy"));
        const maintenance::RepairReport r = maintenance::RepairDatabase(ws, clock, ui);
        EXPECT_TRUE(ws.databaseDamage().isEmpty());
        if (!beside.isEmpty()) {
            // The journal is kept beside the damaged copy under the same name plus -wal.
            EXPECT_EQ(dir.read(QFileInfo(r.damagedCopy).fileName() + QStringLiteral("-wal")), beside);
        }
    }
}

struct Outcome {
    int code;
    QString out;
    QString err;
};

// Runs the client binary with --data-dir and the given arguments from workingDir, and waits up to
// 60 seconds for it to finish.
Outcome run(const QString &dataDir, const QString &workingDir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(VELDANA_CLIENT_BINARY), QStringList{QStringLiteral("--data-dir"), dataDir} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(MaintenanceCommands, BackupRestoreCheckAndCompact)
{
    TempDataDir data;
    TempDataDir caller;
    // init prepares the data directory, which the workspaces below then open.
    ASSERT_EQ(run(data.path(), caller.path(), {QStringLiteral("init")}).code, 0);
    {
        Workspace ws(data.path(), QRect());
        ConfigRow(ws.db()).set({{"RegistrationCode", "CLI1"}});
    }
    const Outcome backup = run(data.path(), caller.path(), {QStringLiteral("db-backup")});
    EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
    // A separate process uses the real date, not the fixed clock, so the expected name and message
    // come from the real date.
    const QString name = maintenance::BackupFileName(QDate::currentDate());
    EXPECT_TRUE(backup.out.contains(QStringLiteral("Создана копия от ") + stamp::shortDate(QDate::currentDate())
                                    + QStringLiteral(": ") + data.file(name)))
        << backup.out.toStdString();
    ASSERT_TRUE(QFile::exists(data.file(name)));

    // The copy, moved where the user works, restored by a path relative to there.
    ASSERT_TRUE(QFile::rename(data.file(name), caller.file(QStringLiteral("copy"))));
    {
        Workspace ws(data.path(), QRect());
        ConfigRow(ws.db()).set({{"RegistrationCode", "OTHER"}});
    }
    const Outcome restore = run(data.path(), caller.path(), {QStringLiteral("db-restore"), QStringLiteral("copy")});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    // The output names the full path of the restored file.
    EXPECT_TRUE(restore.out.contains(caller.file(QStringLiteral("copy"))));
    {
        Workspace ws(data.path(), QRect());
        EXPECT_EQ(ConfigRow(ws.db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("CLI1"));
    }

    caller.write(QStringLiteral("junk"), "junk");
    const Outcome refused = run(data.path(), caller.path(), {QStringLiteral("db-restore"), QStringLiteral("junk")});
    // A file that is not a copy ends with exit code 1 and a message on stderr.
    EXPECT_EQ(refused.code, 1);
    EXPECT_FALSE(refused.err.isEmpty());

    const Outcome check = run(data.path(), caller.path(), {QStringLiteral("db-check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("повреждений не найдено"))) << check.out.toStdString();
    const Outcome compact = run(data.path(), caller.path(), {QStringLiteral("db-compact")});
    EXPECT_EQ(compact.code, 0) << compact.err.toStdString();
    // db-restore without a path ends with exit code 2.
    EXPECT_EQ(run(data.path(), caller.path(), {QStringLiteral("db-restore")}).code, 2);
}

}  // namespace
