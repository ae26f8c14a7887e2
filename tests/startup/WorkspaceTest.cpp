/*
 * Tests Workspace, which opens or creates the database file base.abs and the settings in a data
 * directory. A first start must create exactly fifteen tables with the listed column names and
 * declared types, one config row with its first-run values, and leave the one-time settings steps
 * switched off. Later starts must keep rows and values already there, a raised ModifyPrice flag
 * rebuilds the price table once, and a file that is not a readable database is refused with an
 * AppError while its bytes stay unchanged. Column lists are compared lower-cased as "name type",
 * in declaration order.
 */
#include "core/AppError.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// "name type" of every column, in order.
QStringList columnsOf(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"), {{QStringLiteral("t"), table}});
    // Lower-casing the joined list makes both names and types compare without case, so "EAN
    // CHAR(13)" equals "ean char(13)"; a table with no columns yields one empty string.
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // SQLite spells the standard type names in capitals.
    return out.join(QStringLiteral(", ")).toLower().split(QStringLiteral(", "));
}

// Splits an expected list the same way as columnsOf, so both sides are lower-case lists split on
// ", ".
QStringList cols(const char *list)
{
    return QString::fromUtf8(list).toLower().split(QStringLiteral(", "));
}

}  // namespace

TEST(Workspace, FirstStartCreatesEveryTableWithItsColumns)
{
    TempDataDir dir;
    // The rectangle is the window geometry the first run writes into the settings.
    Workspace ws(dir.path(), QRect(0, 0, 1100, 700));
    Database &db = ws.db();

    const struct {
        const char *table;
        const char *columns;
    } tables[] = {
        {"LoadOrder", "code VARCHAR(15), quantity VARCHAR(3)"},
        {"LoadOrderFromFile", "code VARCHAR(15), name VARCHAR(100), EAN VARCHAR(14), quantity VARCHAR(3)"},
        {"LoadOrderFromFileReject", "name VARCHAR(100), EAN VARCHAR(255), quantity VARCHAR(3)"},
        {"config", "RegistrationCode char(10), PriceNumber char(2), Region char(50), m50 integer, o50d500 integer, "
                   "o500 integer, name char(100), filial char(100), CodFilial integer, Discount float, DateOfOrder "
                   "date, TimeOfOrder time, version char(10), rounding integer, rprice integer, percent integer, "
                   "autojv boolean, format integer, jvtype integer, pname char(100), autoprice CHAR(254), autoimp "
                   "boolean, autoput char(254), autoexp LOGICAL, Maneger CHAR(200), dbversion CHAR(10), "
                   "Pharmacy_margin float"},
        {"price", "code char(20), name char(250), producer char(250), price char(20), ExpirationDate char(15), pack "
                  "char(5), balance char(5), prepacking char(20), prn char(5), jv boolean, limit char(5), gr char(5), "
                  "pricebs float, price_in_pharmacy char(20), dag char(50), dopinfo char(255), stock CHAR(200), EAN "
                  "CHAR(13), Cold CHAR(255)"},
        {"ordernow", "code char(20), quantity INTEGER, summ FLOAT"},
        {"orderlist", "id integer, OrderDate date, OrderTime time, quantity integer, summ FLOAT, status char(50), "
                      "message char(254), guid char(50)"},
        {"orders", "id integer, Code char(20), Name char(250), Producer char(250), ExpirationDate char(15), Price "
                   "char(20), quantity integer, summ FLOAT, pack char(5), balance char(5), prepacking char(5), prn "
                   "char(5), jv char(5), lim char(5), gr char(5)"},
        {"BillList", "producer char(100), doc char(20), data date, quantity integer, summ float, contract char(20), "
                     "DateContract char(20), DateOfShipment char(20), PayTime char(20), filial char(250)"},
        {"Bills", "producer char(100), doc char(20), data date, code char(20), name char(250), manufacturer "
                  "char(250), price float, quantity integer, summ float, ExpirationDate char(15), ean char(20), "
                  "serial char(50), certificate char(50), gosprice float, jnvl boolean, PriceManufacturer float, "
                  "PriceManufacturerNDS float, PriceProducer float, nds integer, nds10 float, SumWithNDS10 float, "
                  "nds18 float, SumWithNDS18 float, summ0 float, gtd char(50), cennik_counts INTEGER, country "
                  "char(50), nline integer"},
        {"margin", "doc char(20), code char(20), margin float, percent float, price float, profit float, income float, "
                   "nline integer"},
        {"contractors", "id integer, sname char(100), pname char(254), address char(254), CurrentAccount char(50), "
                        "bank char(254), CorrespondentAccounts char(50), BIK char(50), Director char(50), BookKeeper "
                        "char(50), StorageManager char(50), Edit boolean, Type char(50), Filial char(100)"},
        {"storage", "producer char(100), doc char(20), data date, code char(20), name char(250), manufacturer "
                    "char(250), price float, quantity integer, summ float, ExpirationDate char(15), ean char(20), "
                    "serial char(50), certificate char(50), gosprice float, jnvl boolean, PriceManufacturer float, "
                    "PriceManufacturerNDS float, PriceProducer float, nds integer, nds10 float, SumWithNDS10 float, "
                    "nds18 float, SumWithNDS18 float, summ0 float, gtd char(50), nline integer"},
        {"export", "NDOC VARCHAR(30), DATEDOC VARCHAR(10), CODEPST VARCHAR(20), NAME VARCHAR(250), QNT VARCHAR(20), "
                   "NDS VARCHAR(20), PRICE1 VARCHAR(20), PRICE1N VARCHAR(20), PRICE2 VARCHAR(20), PRICE2N "
                   "VARCHAR(20), GDATE VARCHAR(10), FIRM VARCHAR(250), EAN13 VARCHAR(20), SER VARCHAR(250), SERTIF "
                   "VARCHAR(250), GNVLS VARCHAR(15), REGPRC VARCHAR(15), NUMGTD VARCHAR(50), SUMPAY VARCHAR(15), "
                   "nds10 VARCHAR(20), nds18 VARCHAR(20), SumWithNDS10 VARCHAR(20), SumWithNDS18 VARCHAR(20), SUM0 "
                   "VARCHAR(20), DAG VARCHAR(20)"},
        {"announcement", "id INTEGER, Message CHAR(300), Data DATE, Times CHAR(20), Topic CHAR(250), Manager "
                         "CHAR(100), Status INTEGER"},
    };
    for (const auto &t : tables)
        EXPECT_EQ(columnsOf(db, QString::fromUtf8(t.table)), cols(t.columns)) << t.table;
    // The list above has 15 tables; the count over sqlite_master makes any extra table fail.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")).toInt(), 15);

    // The configuration row a first run completes.
    ConfigRow config(db);
    // Exactly one configuration row, even after ConfigRow was built on it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
    EXPECT_EQ(config.value(QStringLiteral("autojv")).toInt(), 1);
    EXPECT_EQ(config.value(QStringLiteral("autoimp")).toInt(), 0);
    EXPECT_EQ(config.value(QStringLiteral("autoexp")).toInt(), 0);
    // Both folder columns start as the workspace's data directory.
    EXPECT_EQ(config.text(QStringLiteral("autoput")), ws.dataDir());
    EXPECT_EQ(config.text(QStringLiteral("autoprice")), ws.dataDir());
    EXPECT_EQ(config.value(QStringLiteral("jvtype")).toInt(), 3);
    // The version and registration code stay NULL on a first start.
    EXPECT_TRUE(config.isNull(QStringLiteral("dbversion")));
    EXPECT_TRUE(config.isNull(QStringLiteral("RegistrationCode")));

    // The settings steps ran once: the announcement step is switched off again.
    EXPECT_EQ(ws.settings().intValue(cfg::ModifyAnnouncement), 0);
    // The price step is switched off as well, so the next start does not rebuild the table.
    EXPECT_EQ(ws.settings().intValue(cfg::ModifyPrice), 0);
}

TEST(Workspace, SecondStartKeepsRowsAndFillsOnlyMissingValues)
{
    TempDataDir dir;
    {
        // The inner scope closes the first workspace before the second opens the same directory.
        Workspace ws(dir.path(), QRect());
        ws.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES ('1', 2, 3.5)"));
        // Values changed here must survive the next start, which fills only what is missing.
        ConfigRow(ws.db()).set({{QStringLiteral("jvtype"), 1}, {QStringLiteral("autojv"), 0}});
    }
    Workspace ws(dir.path(), QRect());
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM ordernow")).toInt(), 1);
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
    EXPECT_EQ(ConfigRow(ws.db()).value(QStringLiteral("jvtype")).toInt(), 1);
    EXPECT_EQ(ConfigRow(ws.db()).value(QStringLiteral("autojv")).toInt(), 0);
}

TEST(Workspace, ModifyPriceRecreatesAnEmptyPriceTableOfTheOlderShapeOnce)
{
    TempDataDir dir;
    {
        Workspace ws(dir.path(), QRect());
        ws.db().exec(QStringLiteral("INSERT INTO price (code, name) VALUES ('1', 'Аспирин')"));
        // Raising the flag asks the next start to rebuild the price table.
        ws.settings().setInt(cfg::ModifyPrice, 1);
    }
    Workspace ws(dir.path(), QRect());
    // The row inserted before is gone, and the rebuilt table lacks Cold and has prepacking as
    // char(5) instead of the char(20) of a first start.
    EXPECT_EQ(ws.db().scalar(QStringLiteral("SELECT count(*) FROM price")).toInt(), 0);
    EXPECT_FALSE(ws.db().hasColumn(QStringLiteral("price"), QStringLiteral("Cold")));
    EXPECT_TRUE(columnsOf(ws.db(), QStringLiteral("price")).contains(QStringLiteral("prepacking char(5)")));
    // The flag is reset to 0, so the rebuild happens once.
    EXPECT_EQ(ws.settings().intValue(cfg::ModifyPrice), 0);
}

TEST(Workspace, AFileThatIsNotADatabaseIsRefusedAndLeftUntouched)
{
    TempDataDir dir;
    const QByteArray garbage("This is not a database, it is somebody's letter.\n");
    // Plain text written under the database's file name.
    dir.write(QStringLiteral("base.abs"), garbage);
    try {
        Workspace ws(dir.path(), QRect());
        FAIL() << "a damaged database was opened";
    } catch (const AppError &e) {
        // The message must name the refused file.
        EXPECT_TRUE(e.message().contains(QStringLiteral("base.abs"))) << e.message().toStdString();
    }
    // The refused file must keep its original bytes.
    EXPECT_EQ(dir.read(QStringLiteral("base.abs")), garbage);
}

TEST(Workspace, ADatabaseWithADamagedBodyIsRefusedAndLeftUntouched)
{
    TempDataDir dir;
    // The 16 bytes are the header string with its terminating NUL that SQLite files begin with;
    // the 4000 filler bytes after it are not a valid database body.
    QByteArray bytes("SQLite format 3", 16);
    bytes.append(QByteArray(4000, '\x5A'));
    dir.write(QStringLiteral("base.abs"), bytes);
    // Opening must throw AppError even though the header looks right.
    EXPECT_THROW(Workspace(dir.path(), QRect()), AppError);
    EXPECT_EQ(dir.read(QStringLiteral("base.abs")), bytes);
}
