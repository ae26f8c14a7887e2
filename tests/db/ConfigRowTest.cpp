#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QRect>
#include <gtest/gtest.h>

namespace {

// A name mistyped in the table would read as a null everywhere: every typed
// column must be one of a fresh database's row.
TEST(ConfigColumns, EveryColumnIsInAFreshDatabase)
{
    TempDataDir dir;
    Workspace ws(dir.path(), QRect());
    for (const ConfigColumn *column : conf::AllColumns())
        EXPECT_TRUE(ws.db().hasColumn(QStringLiteral("config"), columnName(*column))) << column->name;
}

// Numbers read as the column's fallback when the row, the value or a number
// in it is missing, and as stored otherwise.
TEST(ConfigColumns, NumbersFallBackWhenNotStored)
{
    TempDataDir dir;
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("config-row"));
    db.exec(QStringLiteral("CREATE TABLE config (rounding integer, rprice integer, percent char(10), Discount float)"));
    ConfigRow row(db);
    EXPECT_EQ(row.intValue(conf::PriceType), 3);  // no row
    row.set({{conf::Rounding, 2}, {conf::MarginPercent, QStringLiteral("много")}});
    struct Case {
        const ConfigColumn &column;
        int expected;
    } cases[] = {
        {conf::Rounding, 2},        // stored
        {conf::PriceType, 3},       // null
        {conf::MarginPercent, 20},  // not a number
        {conf::JvType, 0},          // no such column, no fallback
    };
    for (const Case &c : cases)
        EXPECT_EQ(row.intValue(c.column), c.expected) << c.column.name;
    EXPECT_EQ(row.number(conf::Discount), 0.0);
    row.set({{conf::Discount, 2.5}});
    EXPECT_EQ(row.number(conf::Discount), 2.5);
}

// An older database gains Pharmacy_margin with -1 (none sent) in its row, once.
TEST(ConfigColumns, PharmacyMarginIsAddedOnceWithNoneSent)
{
    TempDataDir dir;
    Database db(dir.file(QStringLiteral("base.abs")), QStringLiteral("config-margin"));
    db.exec(QStringLiteral("CREATE TABLE config (RegistrationCode char(10))"));
    ConfigRow row(db);
    row.set({{conf::RegistrationCode, QStringLiteral("12345")}});
    row.addPharmacyMargin();
    EXPECT_EQ(row.number(conf::PharmacyMargin), -1.0);
    row.set({{conf::PharmacyMargin, 12.5}});
    row.addPharmacyMargin();
    EXPECT_EQ(row.number(conf::PharmacyMargin), 12.5);
}

}  // namespace
