/*
 * Checks the schema upgrades a Workspace runs on base.abs at start, chosen by the version recorded
 * in config. buildOlderDatabase writes an older layout with a given version, optionally with
 * Maneger and a dbversion of 1.9 already present, and optionally with price as a view.
 * writeSettingsOfAnOlderInstallation adds a Config.ini with two DataBase flags set to 0. The tests
 * check which columns each starting version gains, that dbversion ends at 1.9.36, that a second
 * start changes nothing, that a failing upgrade throws AppError and keeps none of its changes, and
 * that numbering invoice lines keeps each pricing row with its own line.
 */
#include "core/AppError.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"
#include "support/QueryRows.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// A database as an installation of an older version left it: no dbversion,
// no Maneger, bills without cennik_counts and country, price without stock.
void buildOlderDatabase(const TempDataDir &dir, const QString &version, bool priceAsView = false,
                        bool withDbVersion = false)
{
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("older"));
    db.exec(
        QStringLiteral("CREATE TABLE config (RegistrationCode char(10), PriceNumber char(2), Region char(50), "
                       "m50 integer, o50d500 integer, o500 integer, name char(100), filial char(100), CodFilial "
                       "integer, Discount float, DateOfOrder date, TimeOfOrder time, version char(10), rounding "
                       "integer, rprice integer, percent integer, autojv boolean, format integer, jvtype integer, "
                       "pname char(100), autoprice CHAR(254), autoimp boolean, autoput char(254), autoexp LOGICAL)"));
    // Only RegistrationCode and version get values; every other config column stays NULL.
    db.exec(QStringLiteral("INSERT INTO config (RegistrationCode, version) VALUES ('12345', :v)"),
            {{QStringLiteral("v"), version}});
    // Starts from 1.9.30 already have the columns the earlier upgrade adds, with dbversion set to
    // 1.9.
    if (withDbVersion) {
        db.exec(QStringLiteral("ALTER TABLE config ADD COLUMN Maneger CHAR(200)"));
        db.exec(QStringLiteral("ALTER TABLE config ADD COLUMN dbversion CHAR(10)"));
        db.exec(QStringLiteral("UPDATE config SET dbversion='1.9'"));
    }
    db.exec(QStringLiteral("CREATE TABLE Bills (producer char(100), doc char(20), code char(20), name char(250))"));
    // Two lines of one invoice; they get numbered and marked by later upgrades.
    db.exec(QStringLiteral("INSERT INTO Bills (doc, code) VALUES ('Н-1', '100'), ('Н-1', '101')"));
    // SQLite cannot add a column to a view, so this variant makes the upgrade that adds
    // price.stock fail.
    if (priceAsView)
        db.exec(QStringLiteral("CREATE VIEW price AS SELECT code, name FROM Bills"));
    else
        db.exec(QStringLiteral("CREATE TABLE price (code char(20), name char(250))"));
}

void writeSettingsOfAnOlderInstallation(const TempDataDir &dir)
{
    // The settings file is written with CRLF line ends and both flags at 0.
    dir.write(QStringLiteral("Config.ini"), "[DataBase]\r\nModifyPrice=0\r\nModifyAnnouncement=0\r\n");
}

}  // namespace

TEST(SchemaUpgrade, VersionBefore194GetsItsColumnsAndEndsAt1936)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.3"));
    writeSettingsOfAnOlderInstallation(dir);

    Workspace ws(dir.path(), QRect());
    Database &db = ws.db();
    EXPECT_TRUE(db.hasColumn(QStringLiteral("config"), QStringLiteral("Maneger")));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("price"), QStringLiteral("stock")));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("country")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("cennik_counts")));  // 1.9.3 is not after 1.9.23
    // dbversion did not exist before; the upgrades create it and finish at the last version even
    // from 1.9.3.
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
    // Existing values survive the upgrade.
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
}

TEST(SchemaUpgrade, VersionAfter1923NumbersEveryInvoiceLineForPriceTags)
{
    TempDataDir dir;
    // Version 1.9.30 is after 1.9.23, so cennik_counts is added.
    buildOlderDatabase(dir, QStringLiteral("1.9.30"), false, true);
    writeSettingsOfAnOlderInstallation(dir);

    Workspace ws(dir.path(), QRect());
    Database &db = ws.db();
    // Both existing bills rows get cennik_counts set to 1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM bills WHERE cennik_counts=1")).toInt(), 2);
    EXPECT_TRUE(db.hasColumn(QStringLiteral("bills"), QStringLiteral("country")));
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
}

TEST(SchemaUpgrade, UpgradesRunOnceAndASecondStartChangesNothing)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.3"));
    writeSettingsOfAnOlderInstallation(dir);
    {
        // The first start runs the upgrades and is destroyed before the second opens the same
        // file.
        Workspace ws(dir.path(), QRect());
    }
    Workspace ws(dir.path(), QRect());
    EXPECT_EQ(ConfigRow(ws.db()).text(QStringLiteral("dbversion")), QStringLiteral("1.9.36"));
    // The second start added no rows: the two bills rows remain.
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM bills")).toInt(), 2);
}

TEST(SchemaUpgrade, AFailingUpgradeStopsTheStartAndLeavesTheDatabaseAsItWas)
{
    TempDataDir dir;
    // price is a view here: adding a column to it fails in the middle of the first upgrade.
    buildOlderDatabase(dir, QStringLiteral("1.9.3"), true);
    writeSettingsOfAnOlderInstallation(dir);
    // The Workspace construction throws.
    EXPECT_THROW(Workspace(dir.path(), QRect()), AppError);

    // A fresh connection under another name reads the file as the failed start left it.
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("check"));
    // Maneger is added before price.stock fails, yet neither it nor dbversion is kept, and version
    // still reads 1.9.3.
    EXPECT_FALSE(db.hasColumn(QStringLiteral("config"), QStringLiteral("Maneger")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("config"), QStringLiteral("dbversion")));
    EXPECT_EQ(ConfigRow(db).text(QStringLiteral("version")), QStringLiteral("1.9.3"));
}

TEST(SchemaUpgrade, InvoiceLinesOfAnOlderDatabaseGetNumbersThatPairThemWithTheirPricing)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.30"), false, true);
    writeSettingsOfAnOlderInstallation(dir);
    {
        // Two series of product 200 on Н-2, stored in file order before line numbers existed.
        Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("older"));
        // Together with the two lines made earlier these are rowids 3 to 6, so each invoice's
        // lines are interleaved with the other's.
        db.exec(QStringLiteral("INSERT INTO Bills (doc, code, name) VALUES ('Н-2', '200', 'A'), ('Н-1', '102', ''),"
                               " ('Н-2', '300', 'C'), ('Н-2', '200', 'B')"));
        db.exec(QStringLiteral("CREATE TABLE margin (doc char(20), code char(20), margin float, percent float, "
                               "price float, profit float, income float)"));
        // Pricing row k gets price k times 10 and pairs with bills row k; the REAL affinity of
        // price makes 30 read back as 30.0.
        db.exec(QStringLiteral(
            "INSERT INTO margin (doc, code, price) SELECT doc, code, rowid * 10 FROM Bills ORDER BY rowid"));
        db.exec(QStringLiteral("CREATE TABLE storage (producer char(100), doc char(20), data date, code char(20))"));
        // Archive rows without line numbers; Н-9 has no invoice lines at all.
        db.exec(QStringLiteral("INSERT INTO storage (doc, code) VALUES ('Н-2', '300'), ('Н-2', '200'), ('Н-9', '1')"));
    }
    for (int start = 0; start < 2; ++start) {  // a second start changes nothing
        Workspace ws(dir.path(), QRect());
        Database &db = ws.db();
        // Lines are numbered per invoice in rowid order: Н-1 rowids 1, 2 and 4 get 1, 2 and 3, and
        // Н-2 rowids 3, 5 and 6 get 1, 2 and 3.
        EXPECT_EQ(QueryRows(db, QStringLiteral("SELECT doc || ':' || nline || ':' || code FROM Bills ORDER BY rowid")),
                  (QStringList{"Н-1:1:100", "Н-1:2:101", "Н-2:1:200", "Н-1:3:102", "Н-2:2:300", "Н-2:3:200"}));
        // Pricing rows are numbered the same way, so the two 200 lines keep their own prices, 30
        // and 60.
        EXPECT_EQ(QueryRows(db, QStringLiteral(
                                    "SELECT s.code || ' ' || s.name || ' ' || a.price FROM Bills s JOIN margin a"
                                    " ON a.doc = s.doc AND a.nline = s.nline WHERE s.doc = 'Н-2' ORDER BY s.nline")),
                  (QStringList{"200 A 30.0", "300 C 50.0", "200 B 60.0"}));
        // An archive row stands for the first line of its product; one of a deleted invoice keeps no number.
        EXPECT_EQ(
            QueryRows(db, QStringLiteral(
                              "SELECT doc || ':' || IFNULL(nline, '-') || ':' || code FROM storage ORDER BY rowid")),
            (QStringList{"Н-2:2:300", "Н-2:1:200", "Н-9:-:1"}));
    }
}

// An older import cut short between a line and its pricing row left a line
// without one: the lines after it keep their own prices, not their
// neighbours' (a 300 line must not show the second 200's price).
TEST(SchemaUpgrade, ALineWithoutItsPricingRowShiftsNoOtherLinesPrices)
{
    TempDataDir dir;
    buildOlderDatabase(dir, QStringLiteral("1.9.30"), false, true);
    writeSettingsOfAnOlderInstallation(dir);
    {
        Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("older"));
        // Four Н-2 lines as rowids 3 to 6: 200 A, 300 C, 200 B and 400 D.
        db.exec(QStringLiteral("INSERT INTO Bills (doc, code, name) VALUES ('Н-2', '200', 'A'), ('Н-2', '300', 'C'),"
                               " ('Н-2', '200', 'B'), ('Н-2', '400', 'D')"));
        db.exec(QStringLiteral("CREATE TABLE margin (doc char(20), code char(20), margin float, percent float, "
                               "price float, profit float, income float)"));
        // Three pricing rows for four lines, none for 300: the expected join gives the two 200
        // rows to A and B in order, 48 to D, and nothing to C.
        db.exec(QStringLiteral("INSERT INTO margin (doc, code, price) VALUES ('Н-2', '200', 120), ('Н-2', '200', 132),"
                               " ('Н-2', '400', 48)"));
    }
    Workspace ws(dir.path(), QRect());
    EXPECT_EQ(
        QueryRows(ws.db(), QStringLiteral("SELECT s.code || ' ' || s.name || ' ' || IFNULL(a.price, '-') FROM Bills s"
                                          " LEFT JOIN margin a ON a.doc = s.doc AND a.nline = s.nline"
                                          " WHERE s.doc = 'Н-2' ORDER BY s.nline")),
        (QStringList{"200 A 120.0", "300 C -", "200 B 132.0", "400 D 48.0"}));
}
