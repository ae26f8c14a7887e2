/*
 * Checks the schema upgrade that runs when a Workspace is opened on a database left by an older
 * installation. Each test builds such a database and an older Config.ini in its own TempDataDir,
 * constructs a Workspace on that directory, and then inspects columns and config values through
 * Database::hasColumn and ConfigRow. The version string written into config decides which upgrade
 * steps apply, and each upgrade path is expected to end with dbversion at 1.9.36. One test shows
 * that a second start changes nothing, and another that a step failing midway throws AppError and
 * leaves the file as it was.
 */
#include "core/AppError.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

// A database as an installation of an older version left it: no dbversion,
// no Maneger, bills without cennik_counts and country, price without stock.
void buildOlderDatabase(const TempDataDir &dir, const QString &version, bool priceAsView = false,
                        bool withDbVersion = false)
{
    // The Database object goes out of scope when this function returns, before any test builds a
    // Workspace on the same file.
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("older"));
    db.exec(QStringLiteral("CREATE TABLE config (RegistrationCode char(10), PriceNumber char(2), Region char(50), "
                           "m50 integer, o50d500 integer, o500 integer, name char(100), filial char(100), CodFilial "
                           "integer, Discount float, DateOfOrder date, TimeOfOrder time, version char(10), rounding "
                           "integer, rprice integer, percent integer, autojv boolean, format integer, jvtype integer, "
                           "pname char(100), autoprice CHAR(254), autoimp boolean, autoput char(254), autoexp LOGICAL)"));
    // This is the only config row. Its version value selects the upgrade steps, and
    // RegistrationCode 12345 is checked after the upgrade to show the row survived.
    db.exec(QStringLiteral("INSERT INTO config (RegistrationCode, version) VALUES ('12345', :v)"),
            {{QStringLiteral("v"), version}});
    // With withDbVersion the database already has Maneger and dbversion at 1.9, so the upgrade
    // must work with those columns present.
    if (withDbVersion) {
        db.exec(QStringLiteral("ALTER TABLE config ADD COLUMN Maneger CHAR(200)"));
        db.exec(QStringLiteral("ALTER TABLE config ADD COLUMN dbversion CHAR(10)"));
        db.exec(QStringLiteral("UPDATE config SET dbversion='1.9'"));
    }
    db.exec(QStringLiteral("CREATE TABLE Bills (producer char(100), doc char(20), code char(20), name char(250))"));
    // Two lines of one invoice. The 1.9.30 test expects both to get cennik_counts=1, and the
    // second-start test expects the count to stay at 2.
    db.exec(QStringLiteral("INSERT INTO Bills (doc, code) VALUES ('Н-1', '100'), ('Н-1', '101')"));
    // A view named price makes adding stock to it fail. The failure test relies on this to break
    // the upgrade partway through.
    if (priceAsView)
        db.exec(QStringLiteral("CREATE VIEW price AS SELECT code, name FROM Bills"));
    else
        db.exec(QStringLiteral("CREATE TABLE price (code char(20), name char(250))"));
}

void writeSettingsOfAnOlderInstallation(const TempDataDir &dir)
{
    // CRLF line endings are used here, and the file is present so that the Workspace finds
    // settings beside the database.
    dir.write(QStringLiteral("Config.ini"), "[DataBase]\r\nModifyPrice=0\r\nModifyAnnouncement=0\r\n");
}

}  // namespace

TEST(SchemaUpgrade, VersionBefore194GetsItsColumnsAndEndsAt1936)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.3"));
    writeSettingsOfAnOlderInstallation(dir);

    // The upgrade happens inside this constructor, so the checks below see the upgraded schema.
    Workspace ws(dir.path(), QRect());
    Database &db = ws.db();
    EXPECT_TRUE(db.hasColumn(QStringLiteral("config"), QStringLiteral("Maneger")));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("price"), QStringLiteral("stock")));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("country")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("cennik_counts")));  // 1.9.3 is not after 1.9.23
    // dbversion did not exist in the 1.9.3 database, so the upgrade both added it and moved it to
    // the last version.
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
}

TEST(SchemaUpgrade, VersionAfter1923NumbersEveryInvoiceLineForPriceTags)
{
    TempDataDir dir;
    // Version 1.9.30 is after 1.9.23, so the cennik_counts step runs. dbversion is already present
    // here.
    buildOlderDatabase(dir, QStringLiteral("1.9.30"), false, true);
    writeSettingsOfAnOlderInstallation(dir);

    Workspace ws(dir.path(), QRect());
    Database &db = ws.db();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM bills WHERE cennik_counts=1")).toInt(), 2);
    EXPECT_TRUE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("country")));
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
}

TEST(SchemaUpgrade, UpgradesRunOnceAndASecondStartChangesNothing)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.3"));
    writeSettingsOfAnOlderInstallation(dir);
    { Workspace ws(dir.path(), QRect()); }
    Workspace ws(dir.path(), QRect());
    EXPECT_EQ(ConfigRow(ws.db()).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
    // Still 2 bills, so the second start neither reran a step that touches bills nor duplicated
    // their rows.
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM bills")).toInt(), 2);
}

TEST(SchemaUpgrade, AFailingUpgradeStopsTheStartAndLeavesTheDatabaseAsItWas)
{
    TempDataDir dir;
    // price is a view here: adding a column to it fails in the middle of the first upgrade.
    buildOlderDatabase(dir, QStringLiteral("1.9.3"), true);
    writeSettingsOfAnOlderInstallation(dir);
    // A temporary Workspace is built only to see its constructor throw.
    EXPECT_THROW(Workspace(dir.path(), QRect()), AppError);

    // The file is reopened directly, not through Workspace, so no upgrade runs. The missing
    // Maneger and dbversion, and the unchanged version, show that the steps that ran before the
    // failure were undone as well.
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("check"));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("config"), QStringLiteral("Maneger")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("config"), QStringLiteral("dbversion")));
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("version")), QStringLiteral("1.9.3"));
}
