/*
 * Tests how one semicolon-separated line of a distributor's config.inf becomes column values for
 * the configuration row, and how that file is imported. ClientConfigurationValues maps the split
 * fields to a QVariantMap, and the flags for automatic caps and an existing row choose what goes
 * in it. ImportClientConfiguration reads the Windows-1251 file from the data directory, applies
 * only its first line, and deletes the file only when that line applied. Workspace does the same
 * import when it opens, keeps any failure in configurationError, and ClientWindowTitle builds the
 * title from the stored row.
 */
#include "core/AppError.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/ClientConfiguration.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

// A distributor's line: code;price;region;caps x3;name;branch;branch name;discount;legal name;5 unused;margin;margin
// text
QString line(const QString &branch = QStringLiteral("2"), const QString &margin = QStringLiteral("12,5"),
             int fields = 18)
{
    // Eighteen fields, with the margin repeated at 16 and 17. The margin uses a decimal comma, so
    // "12,5" must read as 12.5. Fields 11 to 15 stay empty to show they are not read.
    QStringList f{QStringLiteral("12345"),
                  QStringLiteral("3"),
                  QStringLiteral("Томская обл."),
                  QStringLiteral("25"),
                  QStringLiteral("20"),
                  QStringLiteral("15"),
                  QStringLiteral("Аптека №1"),
                  branch,
                  QStringLiteral("Северный"),
                  QStringLiteral("1.5"),
                  QStringLiteral("ООО \"Аптека №1\""),
                  QString(),
                  QString(),
                  QString(),
                  QString(),
                  QString(),
                  margin,
                  margin};
    // Cutting the list to `fields` makes the short lines the cases need. For example, 10 keeps
    // code through discount and drops the legal name and everything after it.
    return QStringList(f.mid(0, fields)).join(QLatin1Char(';'));
}

QStringList fieldsOf(const QString &l)
{
    return l.split(QLatin1Char(';'));
}

TEST(ClientConfigurationValues, MapsFieldsToColumns)
{
    // Both flags are true, so the caps (m50 from field 3, o500 from field 5) are in the map.
    const QVariantMap v = ClientConfigurationValues(fieldsOf(line()), true, true);
    EXPECT_EQ(v.value(QStringLiteral("RegistrationCode")).toString(), QStringLiteral("12345"));
    EXPECT_EQ(v.value(QStringLiteral("PriceNumber")).toString(), QStringLiteral("3"));
    EXPECT_EQ(v.value(QStringLiteral("Region")).toString(), QStringLiteral("Томская обл."));
    EXPECT_EQ(v.value(QStringLiteral("m50")).toDouble(), 25);
    EXPECT_EQ(v.value(QStringLiteral("o500")).toDouble(), 15);
    EXPECT_EQ(v.value(QStringLiteral("name")).toString(), QStringLiteral("Аптека №1"));
    EXPECT_EQ(v.value(QStringLiteral("CodFilial")).toLongLong(), 2);
    EXPECT_EQ(v.value(QStringLiteral("filial")).toString(), QStringLiteral("Северный"));
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Discount")).toDouble(), 1.5);
    EXPECT_EQ(v.value(QStringLiteral("pname")).toString(), QStringLiteral("ООО \"Аптека №1\""));
    // The version is expected even though no field of the line holds it.
    EXPECT_EQ(v.value(QStringLiteral("version")).toString(), QStringLiteral("1.9.45"));
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Pharmacy_margin")).toDouble(), 12.5);
}

TEST(ClientConfigurationValues, PharmacyMarginAndCapsByCase)
{
    struct Case {
        const char *what;
        int fields;
        bool autojv, rowExists;
        double margin;
        bool capsPresent;
        double m50;
    };
    // -1 is the margin value the map is expected to hold when the line has fewer than 18 fields.
    // Caps are left out only when caps are not automatic and the row already exists. A new row
    // gets caps even when they are not automatic, and m50 is expected to be 0 then.
    const Case cases[] = {
        {"18 fields, existing row: field 16", 18, true, true, 12.5, true, 25},
        {"18 fields, new row: field 17", 18, false, false, 12.5, true, 0},
        {"17 fields: no margin sent", 17, true, true, -1, true, 25},
        {"11 fields: no margin sent", 11, true, true, -1, true, 25},
        {"own caps kept when not automatic", 18, false, true, 12.5, false, 0},
    };
    for (const Case &c : cases) {
        const QVariantMap v = ClientConfigurationValues(
            fieldsOf(line(QStringLiteral("2"), QStringLiteral("12,5"), c.fields)), c.autojv, c.rowExists);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Pharmacy_margin")).toDouble(), c.margin) << c.what;
        EXPECT_EQ(v.contains(QStringLiteral("m50")), c.capsPresent) << c.what;
        if (c.capsPresent) {
            EXPECT_EQ(v.value(QStringLiteral("m50")).toDouble(), c.m50) << c.what;
        }
    }
}

TEST(ClientConfigurationValues, RefusesShortLinesAndUnreadableNumbers)
{
    // Every case here has to throw AppError. That covers fewer than 11 fields, an empty line, a
    // branch that is not a number, and an 18-field line whose margin is text or empty.
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"10 fields", line(QStringLiteral("2"), QStringLiteral("12,5"), 10)},
        {"empty line", QString()},
        {"branch not a number", line(QStringLiteral("два"))},
        {"margin not a number", line(QStringLiteral("2"), QStringLiteral("много"))},
        {"margin empty", line(QStringLiteral("2"), QString())},
    };
    for (const auto &c : cases)
        EXPECT_THROW(ClientConfigurationValues(fieldsOf(c.text), true, true), AppError) << c.what;
}

class ClientConfigurationImport : public ::testing::Test {
protected:
    ClientConfigurationImport() : ws(dir.path(), QRect(0, 0, 1000, 600)) {}
    void writeFile(const QString &text)
    {
        // The file is written in Windows-1251, so the Cyrillic fields only survive if the reader
        // decodes that same encoding.
        dir.write(QStringLiteral("config.inf"), text::encode(text, Encoding::Windows1251));
    }
    ConfigRow row() { return ConfigRow(ws.db()); }
    bool fileLeft() const { return QFile::exists(dir.file(QStringLiteral("config.inf"))); }

    TempDataDir dir;
    Workspace ws;
};

TEST_F(ClientConfigurationImport, AppliesTheFirstLineAndDeletesTheFile)
{
    // The second line differs in code and region. It must leave no trace, because only the first
    // line is applied.
    writeFile(line() + QStringLiteral("\r\n99999;1;Другой;;;;;;;;;\r\n"));
    EXPECT_TRUE(ImportClientConfiguration(ws.db(), dir.path()));
    EXPECT_FALSE(fileLeft());
    EXPECT_EQ(row().text(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
    EXPECT_EQ(row().value(QStringLiteral("CodFilial")).toInt(), 2);
    EXPECT_DOUBLE_EQ(row().value(QStringLiteral("Pharmacy_margin")).toDouble(), 12.5);
    EXPECT_EQ(row().text(QStringLiteral("version")), QStringLiteral("1.9.45"));
    EXPECT_EQ(ClientWindowTitle(ws.db()),
              QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Филиал: Северный Регион: Томская обл."));
}

TEST_F(ClientConfigurationImport, KeepsTheUsersOwnCapsWhenNotAutomatic)
{
    row().set({{QStringLiteral("autojv"), 0}, {QStringLiteral("m50"), 30}});
    // With branch "0" the title drops its "Филиал" part. With autojv 0 on an existing row, the
    // stored m50 of 30 survives the import.
    writeFile(line(QStringLiteral("0")));
    ImportClientConfiguration(ws.db(), dir.path());
    EXPECT_EQ(row().value(QStringLiteral("m50")).toInt(), 30);
    EXPECT_EQ(ClientWindowTitle(ws.db()),
              QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Регион: Томская обл."));
}

TEST_F(ClientConfigurationImport, ABrokenFileChangesNothingAndStays)
{
    row().set({{QStringLiteral("RegistrationCode"), QStringLiteral("11111")},
               {QStringLiteral("name"), QStringLiteral("Старое")}});
    // Both a too-short line and a non-numeric branch must throw before anything is written. The
    // file stays so it can be tried again.
    for (const QString &broken : {line(QStringLiteral("2"), QStringLiteral("12,5"), 10), line(QStringLiteral("x"))}) {
        writeFile(broken);
        EXPECT_THROW(ImportClientConfiguration(ws.db(), dir.path()), AppError);
        EXPECT_TRUE(fileLeft());
        EXPECT_EQ(row().text(QStringLiteral("RegistrationCode")), QStringLiteral("11111"));
        EXPECT_EQ(row().text(QStringLiteral("name")), QStringLiteral("Старое"));
    }
}

TEST_F(ClientConfigurationImport, EmptyOrMissingFileImportsNothing)
{
    EXPECT_FALSE(ImportClientConfiguration(ws.db(), dir.path()));
    // With no file there is no registration code, so no title comes back and the window keeps its
    // current title.
    EXPECT_EQ(ClientWindowTitle(ws.db()), std::nullopt);  // no code: the title stays
    // An empty file still counts as an import: it returns true and is deleted, yet it writes no
    // code.
    writeFile(QString());
    EXPECT_TRUE(ImportClientConfiguration(ws.db(), dir.path()));
    EXPECT_FALSE(fileLeft());
    EXPECT_TRUE(row().text(QStringLiteral("RegistrationCode")).isEmpty());
}

TEST(ClientConfigurationAtStart, AFileLeftBehindIsAppliedAndABrokenOneReported)
{
    TempDataDir dir;
    dir.write(QStringLiteral("config.inf"), text::encode(line(), Encoding::Windows1251));
    {
        Workspace ws(dir.path(), QRect(0, 0, 1000, 600));
        EXPECT_TRUE(ws.configurationError().isEmpty());
        EXPECT_EQ(ConfigRow(ws.db()).text(QStringLiteral("RegistrationCode")), QStringLiteral("12345"));
    }
    // "1;2;3" has too few fields. The Workspace constructor must not throw on it; it reports the
    // error and keeps the file.
    dir.write(QStringLiteral("config.inf"), "1;2;3");
    Workspace ws(dir.path(), QRect(0, 0, 1000, 600));
    EXPECT_FALSE(ws.configurationError().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("config.inf"))));
}

}  // namespace
