/*
 * Creates and upgrades the client's tables. createTables runs the start-up CREATE TABLE IF NOT
 * EXISTS statements in one transaction, then acts on two one-shot flags from Settings and clears
 * each one after its step runs. upgrade compares the version texts in the configuration row with
 * fixed thresholds and adds missing columns, each step in its own transaction and guarded by a
 * column check. It ends with numberInvoiceLines, which fills nline for invoice lines first, then
 * pricing rows, then archive rows, because each later step reads the numbers the earlier ones
 * wrote.
 */
#include "Schema.h"

#include "db/CompareVersions.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "settings/Settings.h"

#include <QStringList>

namespace schema {
namespace {

// `limit` is a keyword in SQLite and stands quoted; String(255) is written as
// VARCHAR(255) so the column keeps text affinity (bar codes keep leading zeros).
const char *const kPriceHead = "CREATE TABLE IF NOT EXISTS %1 (code char(20), name char(250), producer char(250), "
                               "price char(20), ExpirationDate char(15),\n";
// The current tail of the price table, appended after the head once the head's %1 has been filled
// with the table name.
const char *const kPriceTail = " pack char(5), balance char(5), prepacking char(20), prn char(5), jv boolean, "
                               "\"limit\" char(5), gr char(5), pricebs float,price_in_pharmacy char(20), dag "
                               "char(50),dopinfo char(255),stock CHAR(200),EAN CHAR(13),Cold CHAR(255))";
// The tail without the Cold column and with prepacking char(5); createTables builds table price
// from it when ModifyPrice is set.
const char *const kOlderPriceTail = " pack char(5), balance char(5), prepacking char(5), prn char(5), jv boolean, "
                                    "\"limit\" char(5), gr char(5), pricebs float,price_in_pharmacy char(20), dag "
                                    "char(50),dopinfo char(255),stock CHAR(200),EAN CHAR(13))";

// Kept as a constant because createTables uses it twice: among the start-up statements, and again
// when ModifyAnnouncement is set.
const char *const kAnnouncement = "CREATE TABLE IF NOT EXISTS announcement(id INTEGER,Message CHAR(300),Data DATE,\n"
                                  " Times CHAR(20),Topic CHAR(250),Manager CHAR(100),Status INTEGER);";

// Every statement is CREATE TABLE IF NOT EXISTS, so running them at each start creates only the
// missing tables and leaves existing ones and their rows as they are. priceTableStatement() is
// called with its default name, price.
QStringList startupStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrder (code VARCHAR(15), quantity VARCHAR(3))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFile (code VARCHAR(15),name VARCHAR(100),EAN "
                       "VARCHAR(14), quantity VARCHAR(3))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFileReject (name VARCHAR(100),EAN VARCHAR(255), "
                       "quantity VARCHAR(3))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS config (RegistrationCode char(10), PriceNumber char(2), Region "
                       "char(50), m50 integer, o50d500 integer, o500 integer, name char(100), filial char(100), "
                       "CodFilial integer,\n"
                       "Discount float, DateOfOrder date, TimeOfOrder time\n"
                       ", version char(10), rounding integer, rprice integer, percent integer, autojv boolean, "
                       "format integer,jvtype integer, pname char(100)\n"
                       ", autoprice CHAR(254),autoimp boolean, autoput char(254), autoexp LOGICAL, Maneger "
                       "CHAR(200),dbversion CHAR(10),Pharmacy_margin float)"),
        priceTableStatement(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ordernow (code char(20), quantity INTEGER, summ FLOAT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS orderlist (id integer, OrderDate date, OrderTime time, quantity "
                       "integer, summ FLOAT, status char(50), message char(254), guid char(50))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS orders (id integer, Code char(20), Name char(250), Producer "
                       "char(250), ExpirationDate char(15), Price char(20), quantity integer,\n"
                       " summ FLOAT, pack char(5), balance char(5), prepacking char(5), prn char(5), jv char(5), "
                       "lim char(5), gr char(5))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS BillList (producer char(100), doc char(20), data date, quantity "
                       "integer, summ float, contract char(20), DateContract char(20), DateOfShipment char(20), "
                       "PayTime char(20), filial char(250))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Bills (producer char(100), doc char(20), data date, code "
                       "char(20), name char(250), manufacturer char(250),\n"
                       " price float, quantity integer, summ float,ExpirationDate char(15), ean char(20), serial "
                       "char(50), certificate char(50), gosprice float, jnvl boolean\n"
                       ", PriceManufacturer float, PriceManufacturerNDS float, PriceProducer float, nds integer, "
                       "nds10 float, SumWithNDS10 float, nds18 float, SumWithNDS18 float, summ0 float, gtd "
                       "char(50),cennik_counts INTEGER,country char(50), nline integer)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS margin (doc char(20), code char(20), margin float, percent "
                       "float, price float, profit float, income float, nline integer)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS contractors (id integer, sname char(100), pname char(254), "
                       "address char(254), CurrentAccount char(50),\n"
                       " bank char(254), CorrespondentAccounts char(50), BIK char(50), Director char(50), "
                       "BookKeeper char(50), StorageManager char(50), Edit boolean, Type char(50), Filial "
                       "char(100))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS storage (producer char(100), doc char(20), data date, code "
                       "char(20), name char(250), manufacturer char(250), price float,\n"
                       " quantity integer, summ float,ExpirationDate char(15), ean char(20), serial char(50), "
                       "certificate char(50), gosprice float, jnvl boolean\n"
                       ", PriceManufacturer float, PriceManufacturerNDS float, PriceProducer float, nds integer, "
                       "nds10 float, SumWithNDS10 float, nds18 float, SumWithNDS18 float, summ0 float, gtd "
                       "char(50), nline integer)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS export (  NDOC VARCHAR(30),  DATEDOC VARCHAR(10),  CODEPST "
                       "VARCHAR(20),  NAME VARCHAR(250),  QNT VARCHAR(20),  NDS VARCHAR(20),  PRICE1 VARCHAR(20),  "
                       "PRICE1N VARCHAR(20),\n"
                       "PRICE2 VARCHAR(20),  PRICE2N VARCHAR(20),  GDATE VARCHAR(10),  FIRM VARCHAR(250),  EAN13 "
                       "VARCHAR(20),  SER VARCHAR(250),  SERTIF VARCHAR(250),  GNVLS VARCHAR(15),  REGPRC "
                       "VARCHAR(15),\n"
                       "NUMGTD VARCHAR(50),  SUMPAY VARCHAR(15),  nds10 VARCHAR(20),  nds18 VARCHAR(20),  "
                       "SumWithNDS10 VARCHAR(20),  SumWithNDS18 VARCHAR(20),  SUM0 VARCHAR(20),  DAG VARCHAR(20));"),
        QString::fromLatin1(kAnnouncement),
    };
}

// Adds a column unless an earlier, interrupted start already added it.
void addColumn(Database &db, const QString &table, const QString &column, const QString &type)
{
    // The column is checked first because SQLite's ALTER TABLE ADD COLUMN has no IF NOT EXISTS
    // form, and a repeated add would throw.
    if (!db.hasColumn(table, column))
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
}

bool hasUnnumberedRows(Database &db, const QString &table)
{
    // scalar() gives an invalid QVariant when no row matches, so a valid result means at least one
    // row has a NULL nline; LIMIT 1 stops at the first.
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE nline IS NULL LIMIT 1").arg(table)).isValid();
}

// Gives rows stored without a line number (by an older version, or by the
// conversion of an older database) the next numbers of their invoice, in the
// order they were stored: the import writes the lines and their pricing rows
// in the order of the invoice file, so line and pricing row get one number.
void numberByStoredOrder(Database &db, const QString &table)
{
    if (!hasUnnumberedRows(db, table))
        return;
    // On an invoice whose numbered rows already reach nline 3, two unnumbered rows get 4 and 5 in
    // rowid order; an invoice with no numbered rows starts at 1. The join uses IS, so rows whose
    // doc is NULL form one group of their own.
    db.exec(QStringLiteral("UPDATE %1 SET nline = n.k FROM (\n"
                           " SELECT t.rowid AS r, ROW_NUMBER() OVER (PARTITION BY t.doc ORDER BY t.rowid)\n"
                           "  + IFNULL(m.top, 0) AS k\n"
                           " FROM %1 t LEFT JOIN (SELECT doc, max(nline) AS top FROM %1 GROUP BY doc) m\n"
                           "  ON m.doc IS t.doc\n"
                           " WHERE t.nline IS NULL) n\n"
                           "WHERE %1.rowid = n.r")
                .arg(table));
}

// Gives an unnumbered pricing row the number of the line of its own product:
// the k-th row of a product on an invoice pairs with that product's k-th
// line. A line whose pricing row an older import never wrote (or an extra
// row) then shifts no other line onto another product's prices. Invoices
// that already have numbered pricing rows are left to the stored order.
void numberPricingByProduct(Database &db)
{
    if (!hasUnnumberedRows(db, QStringLiteral("margin")))
        return;
    db.exec(QStringLiteral(
        "WITH b AS (SELECT doc, code, nline, ROW_NUMBER() OVER (PARTITION BY doc, code ORDER BY nline) AS k\n"
        "  FROM Bills),\n"
        " m AS (SELECT rowid AS r, doc, code, ROW_NUMBER() OVER (PARTITION BY doc, code ORDER BY rowid) AS k\n"
        "  FROM margin WHERE nline IS NULL\n"
        "  AND doc NOT IN (SELECT doc FROM margin WHERE nline IS NOT NULL AND doc IS NOT NULL))\n"
        "UPDATE margin SET nline = p.nline FROM (\n"
        " SELECT m.r, b.nline FROM m JOIN b ON b.doc = m.doc AND b.code IS m.code AND b.k = m.k) p\n"
        "WHERE margin.rowid = p.r"));
}

// One product can come in several series on one invoice, so an invoice line
// is told apart by its number (`nline`), not by its product code.
void numberInvoiceLines(Database &db)
{
    const QString bills = QStringLiteral("Bills"), margin = QStringLiteral("margin"),
                  storage = QStringLiteral("storage");
    // One transaction covers the new columns and all the numbering, so an interrupted start leaves
    // all of it or none; the column check in addColumn makes a repeat harmless.
    Database::Transaction tx(db);
    for (const QString &table : {bills, margin, storage})
        addColumn(db, table, QStringLiteral("nline"), QStringLiteral("integer"));
    // The order matters: Bills must be numbered before pricing rows are paired with its line
    // numbers, and that pairing must run before numberByStoredOrder fills whatever pricing rows
    // are left.
    numberByStoredOrder(db, bills);
    numberPricingByProduct(db);
    numberByStoredOrder(db, margin);
    // The archive held one row per product of an invoice: it stands for the
    // first line of that product.
    if (hasUnnumberedRows(db, storage))
        db.exec(QStringLiteral("UPDATE storage SET nline = b.first FROM (\n"
                               " SELECT doc, code, min(nline) AS first FROM Bills GROUP BY doc, code) b\n"
                               "WHERE storage.nline IS NULL AND b.doc = storage.doc AND b.code = storage.code"));
    tx.commit();
}

}  // namespace

QString priceTableStatement(const QString &tableName)
{
    // The head and tail are joined after arg(), so only the head's %1 is replaced.
    return QString::fromLatin1(kPriceHead).arg(tableName) + QString::fromLatin1(kPriceTail);
}

void createTables(Database &db, Settings &settings)
{
    {
        Database::Transaction tx(db);
        for (const QString &sql : startupStatements())
            db.exec(sql);
        tx.commit();
    }
    // Each flag is a one-shot request: its step runs when the setting is 1, and the flag is reset
    // to 0 only afterwards, so if exec throws the flag stays set and the step runs again at the
    // next start.
    if (settings.intValue(cfg::ModifyAnnouncement) == 1) {
        db.exec(QString::fromLatin1(kAnnouncement));
        settings.setInt(cfg::ModifyAnnouncement, 0);
    }
    if (settings.intValue(cfg::ModifyPrice) == 1) {
        Database::Transaction tx(db);
        // Dropping and re-creating price in one transaction discards its rows; if either statement
        // fails, the old table is restored.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS price"));
        db.exec(QString::fromLatin1(kPriceHead).arg(QStringLiteral("price")) + QString::fromLatin1(kOlderPriceTail));
        tx.commit();
        settings.setInt(cfg::ModifyPrice, 0);
    }
}

void upgrade(Database &db)
{
    // Every step is guarded both by a version comparison and by the absence of the column it adds,
    // so a step runs at most once even when the version text is never updated.
    ConfigRow config(db);
    if (CompareVersions(config.text(conf::Version), QStringLiteral("1.9.4")) == -1
        && !db.hasColumn(QStringLiteral("config"), columnName(conf::DbVersion))) {
        Database::Transaction tx(db);
        addColumn(db, QStringLiteral("config"), QStringLiteral("Maneger"), QStringLiteral("CHAR(200)"));
        addColumn(db, QStringLiteral("config"), columnName(conf::DbVersion), QStringLiteral("CHAR(10)"));
        addColumn(db, QStringLiteral("price"), QStringLiteral("stock"), QStringLiteral("CHAR(200)"));
        // dbversion is written only when a configuration row exists; on an empty config table the
        // columns are still added.
        if (config.exists())
            config.set({{conf::DbVersion, QStringLiteral("1.9")}});
        tx.commit();
    }
    if (CompareVersions(config.text(conf::Version), QStringLiteral("1.9.23")) == 1
        && !db.hasColumn(QStringLiteral("bills"), QStringLiteral("cennik_counts"))) {
        Database::Transaction tx(db);
        db.exec(QStringLiteral("ALTER TABLE bills ADD COLUMN cennik_counts INTEGER"));
        // Existing invoice lines get cennik_counts 1, set in the same transaction as the new
        // column.
        db.exec(QStringLiteral("UPDATE bills SET cennik_counts=1"));
        tx.commit();
    }
    const int dbv = CompareVersions(config.text(conf::DbVersion), QStringLiteral("1.9.36"));
    if ((dbv == -1 || dbv == -2) && !db.hasColumn(QStringLiteral("bills"), QStringLiteral("country"))) {
        Database::Transaction tx(db);
        db.exec(QStringLiteral("ALTER TABLE bills ADD COLUMN country char(50)"));
        if (config.exists())
            config.set({{conf::DbVersion, QStringLiteral("1.9.36")}});
        tx.commit();
    }
    // Runs at every start, whatever the versions; each numbering step returns early when no row
    // lacks a number.
    numberInvoiceLines(db);
}

}  // namespace schema
