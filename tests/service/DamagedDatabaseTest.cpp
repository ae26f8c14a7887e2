// A base.abs damaged five ways, and the way back through the program's own
// commands: restore from the day's copy and repair of what can be read.
#include "core/AppError.h"
#include "core/Clock.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/SqliteFile.h"
#include "service/DatabaseMaintenance.h"
#include "startup/Workspace.h"
#include "support/ClientProgram.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Page length used to place the cuts and overwrites; the row counts make the file long enough that
// a middle page lies far from the header.
constexpr qsizetype kPage = 4096;
constexpr int kPriceLines = 3000;
constexpr int kOrders = 1500;

// One kind of damage: name becomes the test name, apply turns the file's bytes into damaged bytes,
// and opensAtStart sets which outcome a start must give.
struct Damage {
    const char *name;
    std::function<QByteArray(QByteArray)> apply;
    bool opensAtStart;  // the damage lies where a start does not read
};

QByteArray overwritten(QByteArray bytes, qsizetype at, qsizetype length)
{
    // Stops at the end of the file, so a range past the end changes only the bytes that exist.
    for (qsizetype i = at; i < at + length && i < bytes.size(); ++i)
        bytes[i] = char(0xA5);
    return bytes;
}

// For a 10-page file (40960 bytes), "truncated" keeps 20480 + 1234 = 21714 bytes and stops
// mid-page, "truncated at a page" keeps 5 * 4096 = 20480, and the middle-page case overwrites
// bytes 20480 to 24575.
const Damage kDamages[] = {
    {"truncated", [](QByteArray b) { return b.left(b.size() / 2 + 1234); }, false},
    {"truncated at a page", [](QByteArray b) { return b.left(b.size() / kPage / 2 * kPage); }, false},
    {"header overwritten", [](QByteArray b) { return overwritten(b, 0, 100); }, false},
    {"page 1 overwritten", [](QByteArray b) { return overwritten(b, 0, kPage); }, false},
    {"a middle page overwritten", [](QByteArray b) { return overwritten(b, b.size() / kPage / 2 * kPage, kPage); },
     true},
};

class DamagedDatabase : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override
    {
        // The database is built through the program itself, and then the orders are added in one
        // transaction with 120-character names to add pages, along with a registration code to
        // check after recovery.
        client.runOk({QStringLiteral("init")});
        client.runOk({QStringLiteral("demo-price"), QStringLiteral("--lines"), QString::number(kPriceLines)});
        {
            Workspace ws(data.path(), QRect());
            ConfigRow(ws.db()).set({{"RegistrationCode", "DMG01"}});
            Database::Transaction tx(ws.db());
            for (int i = 0; i < kOrders; ++i)
                ws.db().exec(QStringLiteral("INSERT INTO orders (id, Code, Name) VALUES (:id, :code, :name)"),
                             {{"id", i}, {"code", QString::number(100000 + i)}, {"name", QString(120, QChar(u'Ж'))}});
            tx.commit();
        }
        // The backup is taken before the damage, so the copy is sound; value(0) gives an empty
        // path when there is no copy, and the ASSERT catches that.
        client.runOk({QStringLiteral("db-backup")});
        copy = maintenance::ListBackupCopies(data.path()).value(0).path;
        ASSERT_FALSE(copy.isEmpty());
        // The damaged bytes are kept so later checks can show that files are left or set aside
        // byte for byte.
        damaged = GetParam().apply(data.read(QStringLiteral("base.abs")));
        data.write(QStringLiteral("base.abs"), damaged);
    }

    // The rows of `table` in base.abs as a start opens it.
    int count(const QString &table)
    {
        // Each call opens its own workspace, so counts are read as a fresh start would read them.
        Workspace ws(data.path(), QRect());
        return ws.db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    QString clientCode()
    {
        Workspace ws(data.path(), QRect());
        return ConfigRow(ws.db()).text(QStringLiteral("RegistrationCode"));
    }
    QString fileStartingWith(const QString &prefix)
    {
        const QStringList names = QDir(data.path()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
        // An empty result for both no match and several matches makes the ASSERTs fail in either
        // case.
        return names.size() == 1 ? names.first() : QString();
    }
    void expectSound()
    {
        SqliteFile f(data.file(QStringLiteral("base.abs")), SqliteFile::ReadWrite);
        EXPECT_EQ(sqlitefile::integrityCheck(f.get()), QStringLiteral("ok"));
    }

    TempDataDir data;
    // Runs the client binary as a separate process against the same data directory.
    ClientProgram client{QStringLiteral(VELDANA_CLIENT_BINARY), data.path()};
    QString copy;
    QByteArray damaged;
};

TEST_P(DamagedDatabase, AStartSaysSoInRussianAndLeavesTheFile)
{
    const ClientProgram::Result init = client.run({QStringLiteral("init")});
    // Damage in a middle page lets a start succeed; damage elsewhere must give exit code 1 and a
    // Russian message that points to db-restore without the engine's own "malformed" text.
    if (GetParam().opensAtStart) {
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    } else {
        EXPECT_EQ(init.exitCode, 1);
        EXPECT_TRUE(init.err.contains(QStringLiteral("повреждена и не открывается"))) << init.err.toStdString();
        EXPECT_TRUE(init.err.contains(QStringLiteral("db-restore"))) << init.err.toStdString();
        EXPECT_FALSE(init.err.contains(QStringLiteral("malformed"))) << init.err.toStdString();
    }
    // A start must not alter the damaged file.
    EXPECT_EQ(data.read(QStringLiteral("base.abs")), damaged);
    // A backup never replaces a sound copy by the damaged file.
    const QByteArray copyBefore = data.read(QFileInfo(copy).fileName());
    const ClientProgram::Result backup = client.run({QStringLiteral("db-backup")});
    // Backup and compact both refuse to work on a damaged file, and the existing copy keeps its
    // bytes.
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.err.contains(QStringLiteral("копия не создана"))) << backup.err.toStdString();
    EXPECT_EQ(data.read(QFileInfo(copy).fileName()), copyBefore);
    const ClientProgram::Result compact = client.run({QStringLiteral("db-compact")});
    EXPECT_EQ(compact.exitCode, 1);
    EXPECT_TRUE(compact.err.contains(QStringLiteral("повреждена"))) << compact.err.toStdString();
}

TEST_P(DamagedDatabase, RestoreBringsTheCopyBackAndKeepsTheDamagedFile)
{
    // Restore puts the copy in place and moves the damaged file aside under a "base_replaced_"
    // name that the output reports.
    const ClientProgram::Result r = client.run({QStringLiteral("db-restore"), copy});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Восстановлена копия из ") + copy)) << r.out.toStdString();
    client.runOk({QStringLiteral("init")});
    expectSound();
    // After the restore every row is back: 3000 price rows, 1500 orders and the registration code.
    EXPECT_EQ(count(QStringLiteral("price")), kPriceLines);
    EXPECT_EQ(count(QStringLiteral("orders")), kOrders);
    EXPECT_EQ(clientCode(), QStringLiteral("DMG01"));
    const QString replaced = fileStartingWith(QStringLiteral("base_replaced_"));
    ASSERT_FALSE(replaced.isEmpty());
    EXPECT_TRUE(r.out.contains(replaced)) << r.out.toStdString();
    EXPECT_EQ(data.read(replaced), damaged);
}

TEST_P(DamagedDatabase, RepairKeepsWhatCanBeReadAndTheDamagedFile)
{
    // db-check repairs the file in place and keeps the damaged original under a "base_damaged_"
    // name.
    const ClientProgram::Result r = client.run({QStringLiteral("db-check")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("База данных была повреждена и восстановлена"))) << r.out.toStdString();
    client.runOk({QStringLiteral("init")});
    expectSound();
    EXPECT_EQ(clientCode(), QStringLiteral("DMG01"));
    const int price = count(QStringLiteral("price"));
    const int orders = count(QStringLiteral("orders"));
    // Prints how much each kind of damage cost, for the run log; the checks below only bound it.
    std::printf("[ %s: %d of %d price rows, %d of %d orders kept ]\n", GetParam().name, price, kPriceLines, orders,
                kOrders);
    // Repair must keep more than a third of the 4500 rows, that is more than 1500, and cannot
    // report more than were written.
    EXPECT_GT(price + orders, (kPriceLines + kOrders) / 3);
    EXPECT_LE(price + orders, kPriceLines + kOrders);
    const QString kept = fileStartingWith(QStringLiteral("base_damaged_"));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(data.read(kept), damaged);
    // The day's copy is left as it was.
    EXPECT_TRUE(QFile::exists(copy));
}

INSTANTIATE_TEST_SUITE_P(FiveWays, DamagedDatabase, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // Spaces become underscores because gtest accepts only letters,
                             // digits and underscores in test names, as in "truncated_at_a_page".
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

}  // namespace
