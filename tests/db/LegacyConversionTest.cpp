/*
 * Checks the conversion of an older client's database file, b.vt in the data directory, into the
 * current tables when a Workspace opens with a base name and an interaction recorder. writeLegacy
 * builds that file with every old table holding one row, storing comma decimals, dd.mm.yy or
 * dd.mm.yyyy dates and True/False flags as text. The first test traces each value to its converted
 * form, expects the notice once and no error, and expects the file to be gone. The second drops
 * one column so the conversion fails, and expects every current table untouched, the error
 * reported and kept, and the file unchanged across two starts.
 */
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/SqliteFile.h"
#include "startup/Workspace.h"
#include "support/QueryRows.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QSqlQuery>
#include <memory>
#include <gtest/gtest.h>

namespace {

// The one message the recorder must see when a legacy file is present; compared exactly.
const QString kNotice = QStringLiteral("База данных будет сконвертированна");

// An older client's database: every table it kept, transliterated, with
// dates and numbers as that client wrote them.
void writeLegacy(const QString &path, bool dropColumn = false)
{
    // Create makes a new file, so each call starts from an empty database.
    SqliteFile f(path, SqliteFile::Create);
    // Column list shared by prsklad and nakls, which get the same layout and the same single row.
    const QString lines = QStringLiteral(
        "postav TEXT, doc TEXT, data TEXT, code TEXT, name TEXT, vendor TEXT, price TEXT, kol TEXT, summ TEXT,"
        " srokg TEXT, ean TEXT, serial TEXT, sert TEXT, gosprice TEXT, jnvl TEXT, proiz TEXT, proizn TEXT, post TEXT,"
        " nds TEXT, sumnds10 TEXT, sum10 TEXT, sumnds20 TEXT, sum20 TEXT, summ0 TEXT, gtd TEXT");
    // Values for that row: comma decimals such as '10,5', dd.mm.yyyy dates and a 'True' flag, all
    // checked after conversion.
    const QString line = QStringLiteral(
        "('Вельдана', 'D-1', '03.02.2015', 'C1', 'Аспирин', 'Байер', '10,5', '2', '21', '01.01.2017', '460', 'S1',"
        " 'Серт', '12', 'True', '9', '9,9', '10', '10', '1,05', '11,55', '0', '0', '0', '')");
    // One script builds every table. %1 appends a dummy column to Config unless dropColumn is set,
    // and the replace then appends an empty value to each INSERT ending in 'False', 'False');
    // which matches only the two Config rows, so the value count fits the column count either way.
    // With dropColumn the replace swaps the text for itself. The second Config row and Config2 are
    // extras the conversion must cope with; the doubled quote in the second kontr row is the SQL
    // escape for one apostrophe.
    f.exec(
        QStringLiteral(
            "CREATE TABLE baza (id TEXT, OrderDate TEXT, OrderTime TEXT, quantity TEXT, summ TEXT, status TEXT, "
            "message TEXT, guid TEXT);"
            "INSERT INTO baza VALUES ('1', '14.12.17', '9:05:00', '2', '21', 'Принят!', '', '{G1}');"
            "CREATE TABLE bazas (id TEXT, Code TEXT, Name TEXT, Producer TEXT, ExpirationDate TEXT, Price TEXT, "
            "quantity TEXT, summ TEXT, pack TEXT, balance TEXT, prepacking TEXT, prn TEXT, jv TEXT, lim TEXT, gr TEXT);"
            "INSERT INTO bazas VALUES ('1', 'C1', 'Аспирин', 'Байер', '01.01.2017', '10,5', '2', '21', '1', '5', '1', "
            "' ', ' ', '', '');"
            "CREATE TABLE Config (regc TEXT, pr TEXT, region TEXT, m50 TEXT, o50d500 TEXT, o500 TEXT, name TEXT, "
            "filial TEXT, kodfilial TEXT, skidka TEXT, datzak TEXT, timzak TEXT, ver TEXT, okr TEXT, rceni TEXT, "
            "prc TEXT, autojv TEXT, format TEXT, jvtype TEXT, pname TEXT, autoput TEXT, autoexp TEXT, autoprice "
            "TEXT%1);"
            "INSERT INTO Config VALUES ('OLD01', '2', 'Регион', '30', '25', '20', 'Аптека', 'Филиал', '3', '1,5', "
            "'02.02.2015', '9:05:00', '1.8', '1', '2', '25', 'True', '0', '1', 'П', '/old', 'False', 'False');"
            "INSERT INTO Config VALUES ('SECOND', '2', '', '', '', '', '', '', '9', '', '', '', '', '', '', '', "
            "'False', '', '', '', '', 'False', 'False');"
            "CREATE TABLE Config2 (x TEXT);"
            "CREATE TABLE prsklad (%2); INSERT INTO prsklad VALUES %3;"
            "CREATE TABLE kontr (id TEXT, sname TEXT, pname TEXT, adr TEXT, rs TEXT, bk TEXT, ks TEXT, bik TEXT, "
            "dir TEXT, bux TEXT, skl TEXT, edit TEXT, tip TEXT, filial TEXT);"
            "INSERT INTO kontr VALUES ('1', 'Вельдана', 'ООО Вельдана', 'Адрес', 'р/с', 'Банк', 'к/с', 'БИК', 'Дир', "
            "'Бух', 'Скл', 'False', 'Поставщики', '');"
            "INSERT INTO kontr VALUES ('2', 'Аптека', 'ООО \"Аптека О''Нил\"', 'Адрес', 'р/с', 'Банк', 'к/с', 'БИК', "
            "'Дир', 'Бух', 'Скл', 'True', 'Покупатели', '');"
            "CREATE TABLE nacenka (doc TEXT, code TEXT, nacenka TEXT, procent TEXT, cena TEXT, pribl TEXT, prihod "
            "TEXT);"
            "INSERT INTO nacenka VALUES ('D-1', 'C1', '2,1', '20', '12,6', '4,2', '25,2');"
            "CREATE TABLE nakl (postav TEXT, doc TEXT, data TEXT, kol TEXT, summ TEXT, dog TEXT, ddog TEXT, otg TEXT, "
            "opl TEXT, filial TEXT);"
            "INSERT INTO nakl VALUES ('Вельдана', 'D-1', '03.02.2015', '2', '21', 'Д1', '01.01.2015', '03.02.2015', "
            "'30', '');"
            "CREATE TABLE nakls (%2); INSERT INTO nakls VALUES %3;")
            .arg(dropColumn ? QString() : QStringLiteral(", dummy TEXT"), lines, line)
            .replace(QStringLiteral("'False', 'False');"),
                     dropColumn ? QStringLiteral("'False', 'False');") : QStringLiteral("'False', 'False', '');")));
    // With gtd gone from nakls the conversion meets a missing column; the second test expects the
    // error text to name gtd.
    if (dropColumn)
        f.exec(QStringLiteral("ALTER TABLE nakls DROP COLUMN gtd"));
}

TEST(LegacyConversion, EveryOldTableReachesTheCurrentTablesAndTheFileGoes)
{
    // A start without a legacy file first creates a current config row with other values, so the
    // conversion must replace that row rather than add a second one.
    TempDataDir dir;
    {
        // An installation that already has its configuration row.
        Workspace ws(dir.path(), QRect());
        ConfigRow(ws.db()).set({{"RegistrationCode", "NEW"}, {"PriceNumber", "1"}});
    }
    writeLegacy(dir.file(QStringLiteral("b.vt")));
    RecordingInteraction ui;
    // The legacy file is handled while this constructor runs; the recorder collects its messages
    // and errors.
    auto ws = std::make_unique<Workspace>(dir.path(), QRect(), QStringLiteral("base"), &ui);
    EXPECT_EQ(ui.messages, QStringList{kNotice});
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_TRUE(ws->legacyConversionError().isEmpty());
    // On success the legacy file is removed.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("b.vt"))));

    Database &db = ws->db();
    EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM config"), QStringList{"1"});
    // Traced values: Discount '1,5' becomes 1.5, '02.02.2015' becomes 2015-02-02, '9:05:00' gains
    // a leading zero, kodfilial 3 lands in CodFilial and PriceNumber takes the old 2 over the 1
    // set above. autoprice comes out equal to the registration code, and the flags read 0 and 1.
    EXPECT_EQ(
        QueryRows(
            db, "SELECT RegistrationCode || '|' || CodFilial || '|' || PriceNumber || '|' || Discount || '|' || "
                "DateOfOrder || '|' || TimeOfOrder || '|' || autoprice || '|' || autoimp || '|' || autojv FROM config"),
        QStringList{"OLD01|3|2|1.5|2015-02-02|09:05:00|OLD01|0|1"});
    // The two-digit year '14.12.17' becomes 2017-12-14.
    EXPECT_EQ(QueryRows(db, "SELECT id || '|' || OrderDate || '|' || status || '|' || guid FROM orderlist"),
              QStringList{"1|2017-12-14|Принят!|{G1}"});
    // Here the price keeps its comma, '10,5', unlike the tables below.
    EXPECT_EQ(QueryRows(db, "SELECT Code || '|' || Price || '|' || quantity FROM orders"), QStringList{"C1|10,5|2"});
    // Both tables come from the old tables with the shared layout: '10,5' becomes 10.5, 'True'
    // becomes 1, '9,9' and '1,05' become 9.9 and 1.05, and the vendor column lands in
    // manufacturer.
    for (const char *t : {"Bills", "storage"})
        EXPECT_EQ(QueryRows(db, QStringLiteral(
                                    "SELECT producer || '|' || data || '|' || manufacturer || '|' || price || '|' || "
                                    "quantity || '|' || jnvl || '|' || PriceManufacturerNDS || '|' || nds10 FROM ")
                                    + QLatin1String(t)),
                  QStringList{"Вельдана|2015-02-03|Байер|10.5|2|1|9.9|1.05"})
            << t;
    // Margin figures '2,1', '12,6' and '25,2' become plain decimals.
    EXPECT_EQ(QueryRows(db, "SELECT doc || '|' || margin || '|' || price || '|' || income FROM margin"),
              QStringList{"D-1|2.1|12.6|25.2"});
    EXPECT_EQ(QueryRows(db, "SELECT producer || '|' || data || '|' || contract || '|' || PayTime FROM BillList"),
              QStringList{"Вельдана|2015-02-03|Д1|30"});
    // Edit 'False'/'True' become 0 and 1; the doubled quote in the old row comes back as a single
    // apostrophe.
    EXPECT_EQ(
        QueryRows(
            db, "SELECT id || '|' || sname || '|' || pname || '|' || Edit || '|' || Type FROM contractors ORDER BY id"),
        (QStringList{"1|Вельдана|ООО Вельдана|0|Поставщики", "2|Аптека|ООО \"Аптека О'Нил\"|1|Покупатели"}));

    // The next start has nothing to convert and says nothing.
    ws.reset();
    // The first workspace was destroyed just before, so this start opens the converted database
    // with no legacy file left and must show nothing.
    RecordingInteraction again;
    Workspace second(dir.path(), QRect(), QStringLiteral("base"), &again);
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_EQ(QueryRows(second.db(), "SELECT count(*) FROM orders"), QStringList{"1"});
}

TEST(LegacyConversion, AMissingColumnConvertsNothingAndKeepsTheFile)
{
    TempDataDir dir;
    // The legacy file lacks nakls.gtd, so the conversion must fail.
    writeLegacy(dir.file(QStringLiteral("b.vt")), true);
    // Snapshot of the legacy bytes, compared after each start.
    const QByteArray legacy = dir.read(QStringLiteral("b.vt"));
    // Two starts: the kept file fails again the same way, and the first start must have left no
    // converted rows behind.
    for (int start = 0; start < 2; ++start) {
        RecordingInteraction ui;
        Workspace ws(dir.path(), QRect(), QStringLiteral("base"), &ui);
        EXPECT_EQ(ui.messages, QStringList{kNotice});
        // Exactly one error, and the workspace keeps the same text for later display.
        ASSERT_EQ(ui.errors.size(), 1);
        EXPECT_TRUE(ui.errors.first().contains(QStringLiteral("gtd"))) << ui.errors.first().toStdString();
        EXPECT_EQ(ws.legacyConversionError(), ui.errors.first());
        // Every current table stays empty except config, which holds one row.
        for (const char *t : {"orderlist", "orders", "storage", "contractors", "margin", "BillList", "Bills", "config"})
            EXPECT_EQ(QueryRows(ws.db(), QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)),
                      QStringList{t == QByteArray("config") ? "1" : "0"})
                << t;
        EXPECT_EQ(dir.read(QStringLiteral("b.vt")), legacy);
    }
}

}  // namespace
