/*
 * Tests the contractor and announcement importers on files written in Windows-1251 to a temporary
 * data directory, then reads the results back with SQL through the workspace database. Each
 * fixture test writes a file with writeAnsi, runs ImportContractors or ImportAnnouncements with a
 * RecordingInteraction, and checks which rows exist and whether the input file is still there. A
 * successful import is expected to delete its file, and a failed one to throw AppError and keep
 * it. ParseAnnouncements is also checked on its own, without a database, for how lines group into
 * records.
 */
#include "announcements/AnnouncementsImport.h"
#include "contractors/ContractorsImport.h"
#include "core/AppError.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ImportTest : public ::testing::Test {
protected:
    // ws is built from dir.path(), which works only because dir is declared before ws and so is
    // constructed first.
    ImportTest() : ws(dir.path(), QRect(0, 0, 1000, 600)) {}
    void writeAnsi(const QString &name, const QString &text)
    {
        // The importers read Windows-1251 text, so the test data is stored as those bytes rather
        // than as UTF-8.
        dir.write(name, text::encode(text, Encoding::Windows1251));
    }
    // Collects the first column of every result row as a string; no rows gives an empty list. The
    // queries below concatenate several columns with || so that one string checks a whole row.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = ws.db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    TempDataDir dir;
    Workspace ws;
    RecordingInteraction ui;
};

// Builds one tab-separated contractor line: field 0 is the short name and fields 1 to fields-1 are
// "<sname>-<i>". For example, contractor("A", 3) gives "A\tA-1\tA-2". The default of 10 is a full
// line; passing 9 makes a line one field short.
QString contractor(const QString &sname, int fields = 10)
{
    QStringList f{sname};
    for (int i = 1; i < fields; ++i)
        f << QStringLiteral("%1-%2").arg(sname).arg(i);
    return f.join(QLatin1Char('\t'));
}

TEST_F(ImportTest, ContractorsGetIdsAndKnownShortNamesAreSkipped)
{
    writeAnsi(QStringLiteral("Contractors.abf"), contractor(QStringLiteral("Вельдана")) + QStringLiteral("\r\n")
                                                     + contractor(QStringLiteral("Вельдана-Юг"))
                                                     + QStringLiteral("\r\n"));
    // The rows are expected to get ids 1 and 2 in file order, each with the same Type and Edit 0.
    ImportContractors(ws.db(), dir.file(QStringLiteral("Contractors.abf")), ui);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Contractors.abf"))));
    EXPECT_EQ(
        column(QStringLiteral("SELECT id || ':' || sname || ':' || Type || ':' || Edit FROM contractors ORDER BY id")),
        (QStringList{QStringLiteral("1:Вельдана:Поставщики:0"), QStringLiteral("2:Вельдана-Юг:Поставщики:0")}));
    // With the default 10 fields, the last one (index 9, "Вельдана-9") is expected in
    // StorageManager.
    EXPECT_EQ(column(QStringLiteral("SELECT StorageManager FROM contractors WHERE id = 1")),
              QStringList{QStringLiteral("Вельдана-9")});

    // A known short name keeps its row, whatever the file says now.
    QString changed = contractor(QStringLiteral("Вельдана"));
    // Field 1 is what lands in pname, so this edit would show in the pname query below if the
    // known row were overwritten.
    changed.replace(QStringLiteral("Вельдана-1"), QStringLiteral("Другое"));
    writeAnsi(QStringLiteral("Contractors.abf"),
              changed + QStringLiteral("\r\n") + contractor(QStringLiteral("Новый'Поставщик")));
    ImportContractors(ws.db(), dir.file(QStringLiteral("Contractors.abf")), ui);
    // The new contractor takes the next id, 3, and the quote in its name is stored as it stands.
    EXPECT_EQ(column(QStringLiteral("SELECT pname FROM contractors ORDER BY id")),
              (QStringList{QStringLiteral("Вельдана-1"), QStringLiteral("Вельдана-Юг-1"),
                           QStringLiteral("Новый'Поставщик-1")}));
}

TEST_F(ImportTest, AShortContractorLineKeepsTheLinesBeforeItAndTheFile)
{
    writeAnsi(QStringLiteral("Contractors.abf"), contractor(QStringLiteral("A")) + QStringLiteral("\r\n")
                                                     + contractor(QStringLiteral("B"), 9) + QStringLiteral("\r\n")
                                                     + contractor(QStringLiteral("C")));
    // Line B has 9 fields, so the import throws after storing A. The file is kept, so a later run
    // can retry it, and C is never reached.
    EXPECT_THROW(ImportContractors(ws.db(), dir.file(QStringLiteral("Contractors.abf")), ui), AppError);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Contractors.abf"))));
    EXPECT_EQ(column(QStringLiteral("SELECT sname FROM contractors")), QStringList{QStringLiteral("A")});
    // A file that does not exist is also reported as AppError.
    EXPECT_THROW(ImportContractors(ws.db(), dir.file(QStringLiteral("missing.abf")), ui), AppError);
}

// Files as editors and the distributor's exports leave them: Windows-1251,
// CR LF, an empty line at the end or between the lines.
TEST_F(ImportTest, EmptyLinesAreSkippedInAnnouncementsAndContractors)
{
    const QString a = contractor(QStringLiteral("Альфа")), b = contractor(QStringLiteral("Бета"));
    const QString m1 = QStringLiteral("Первое;01.03.2024;10:00;Т1;Иванов;1"),
                  m2 = QStringLiteral("Второе;02.03.2024;11:00;Т2;Петров;1");
    // contractors and announcements hold the raw text of the two files; messages is the Message
    // column expected after importing both.
    struct Case {
        const char *what;
        QString contractors, announcements;
        QStringList messages;  // the messages stored
    } cases[] = {
        {"trailing empty line",
         a + "\r\n" + b + "\r\n\r\n",
         m1 + "\r\n" + m2 + "\r\n\r\n",
         {"Первое\r\n", "Второе\r\n"}},
        {"several trailing lines and blanks",
         a + "\r\n" + b + "\r\n \r\n\r\n",
         m1 + "\r\n" + m2 + "\r\n\r\n \r\n",
         {"Первое\r\n", "Второе\r\n"}},
        {"empty lines in the middle",
         a + "\r\n\r\n\r\n" + b + "\r\n",
         m1 + "\r\n\r\n" + m2 + "\r\n",
         {"Первое\r\n", "Второе\r\n"}},
        {"empty line first, bare LF",
         "\n" + a + "\n" + b + "\n\n",
         "\n" + m1 + "\n" + m2 + "\n\n",
         {"Первое\r\n", "Второе\r\n"}},
        {"a blank line inside a message is part of its text",
         a + "\r\n" + b,
         "Абзац\r\n\r\n" + m2 + "\r\n\r\n",
         {"Абзац\r\n\r\nВторое\r\n"}},
    };
    // Both tables are emptied first so that each case starts clean. Otherwise known short names
    // and repeated messages from the case before would be skipped, and the expected lists would
    // not match.
    for (const Case &c : cases) {
        // Labels any failure inside this iteration with the case name.
        SCOPED_TRACE(c.what);
        ws.db().exec(QStringLiteral("DELETE FROM contractors"));
        ws.db().exec(QStringLiteral("DELETE FROM announcement"));
        writeAnsi(QStringLiteral("Contractors.abf"), c.contractors);
        writeAnsi(QStringLiteral("announcement"), c.announcements);
        EXPECT_NO_THROW(ImportContractors(ws.db(), dir.file(QStringLiteral("Contractors.abf")), ui));
        EXPECT_NO_THROW(ImportAnnouncements(ws.db(), dir.file(QStringLiteral("announcement")), ui));
        EXPECT_EQ(column(QStringLiteral("SELECT sname FROM contractors ORDER BY id")),
                  (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
        // In the bare-LF case the stored messages still end in "\r\n", so message lines are joined
        // with CR LF whatever the file used.
        EXPECT_EQ(column(QStringLiteral("SELECT Message FROM announcement ORDER BY id")), c.messages);
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Contractors.abf"))));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("announcement"))));
    }
}

TEST(ParseAnnouncements, RecordsSpanLinesUntilOneOfSixFields)
{
    // lines is the file split into lines, records is what ParseAnnouncements should return, and
    // truncated says whether the file ended in the middle of a record.
    struct Case {
        const char *what;
        QStringList lines;
        QList<AnnouncementRecord> records;
        bool truncated;
    };
    // The cases show the record fields as message, date, time, topic, sender and status. A
    // dd.MM.yyyy date becomes yyyy-MM-dd, a non-date like "x" passes through, status 1 is expected
    // as "4" and status 5 stays "5". Fields after the sixth are dropped.
    const Case cases[] = {
        {"one line",
         {QStringLiteral("Привет;01.03.2024;10:00;Тема;Иванов;1")},
         {{QStringLiteral("Привет\r\n"), QStringLiteral("2024-03-01"), QStringLiteral("10:00"), QStringLiteral("Тема"),
           QStringLiteral("Иванов"), QStringLiteral("4")}},
         false},
        {"two lines, read status kept",
         {QStringLiteral("Первая"), QStringLiteral("Вторая;02.03.2024;11:00;Т;М;5;лишнее")},
         {{QStringLiteral("Первая\r\nВторая\r\n"), QStringLiteral("2024-03-02"), QStringLiteral("11:00"),
           QStringLiteral("Т"), QStringLiteral("М"), QStringLiteral("5")}},
         false},
        {"only field 0 of inner lines",
         {QStringLiteral("a;b;c"), QStringLiteral("d;x;y;z;w;1")},
         {{QStringLiteral("a\r\nd\r\n"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
           QStringLiteral("w"), QStringLiteral("4")}},
         false},
        {"last record short",
         {QStringLiteral("m;01.01.2024;t;s;p;1"), QStringLiteral("n;01.01.2024;t;s;p")},
         {{QStringLiteral("m\r\n"), QStringLiteral("2024-01-01"), QStringLiteral("t"), QStringLiteral("s"),
           QStringLiteral("p"), QStringLiteral("4")}},
         true},
        {"empty file", {}, {}, false},
    };
    for (const Case &c : cases) {
        // A final group that never reaches six fields is dropped, and truncated is set; an empty
        // input gives no records and false.
        const AnnouncementFile f = ParseAnnouncements(c.lines);
        EXPECT_EQ(f.records, c.records) << c.what;
        EXPECT_EQ(f.truncated, c.truncated) << c.what;
    }
}

// A message that comes again (the same date, time, topic, sender and text)
// is the one already stored, even once read; the new ones continue the ids.
TEST_F(ImportTest, AnnouncementIdsContinueAfterStoredRowsAndAKnownOneIsNotStoredAgain)
{
    writeAnsi(QStringLiteral("announcement"),
              QStringLiteral("m1;01.03.2024;10:00;T1;M;1\r\nm2;02.03.2024;10:00;T2;M;5\r\n"));
    // The first import stores m1 and m2 with ids 0 and 1.
    ImportAnnouncements(ws.db(), dir.file(QStringLiteral("announcement")), ui);
    // Marking T1 read shows that meeting it again later neither resets its status nor stores it
    // twice.
    ws.db().exec(QStringLiteral("UPDATE announcement SET Status = 5 WHERE Topic = 'T1'"));
    writeAnsi(QStringLiteral("announcement"), QStringLiteral("m1;01.03.2024;10:00;T1;M;1\r\n"
                                                             "m1;01.03.2024;10:00;T1 again;M;1\r\n"
                                                             "m1, changed;01.03.2024;10:00;T1;M;1\r\n"));
    // The exact repeat of m1 is skipped. "T1 again" differs only in topic and "m1, changed" only
    // in text, so both count as new and get ids 2 and 3 with status 4.
    ImportAnnouncements(ws.db(), dir.file(QStringLiteral("announcement")), ui);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("announcement"))));
    EXPECT_EQ(column(QStringLiteral("SELECT id || ':' || Topic || ':' || Status FROM announcement ORDER BY id")),
              (QStringList{QStringLiteral("0:T1:5"), QStringLiteral("1:T2:5"), QStringLiteral("2:T1 again:4"),
                           QStringLiteral("3:T1:4")}));
    // The two rows stored with status 4 are the unread ones; both earlier rows now have status 5.
    EXPECT_EQ(UnreadAnnouncements(ws.db()), 2);
    EXPECT_EQ(ui.progress.last(), 0);
}

TEST_F(ImportTest, AnAnnouncementFileCutShortStoresNothingAndKeepsTheFile)
{
    // The second line has two fields and ends the file, so the parse is truncated. The whole
    // import is then refused, and even the complete m1 record is not stored.
    const QString cut = QStringLiteral("m1;01.03.2024;10:00;T1;M;1\r\nобрыв;01.03.2024\r\n");
    writeAnsi(QStringLiteral("announcement"), cut);
    EXPECT_THROW(ImportAnnouncements(ws.db(), dir.file(QStringLiteral("announcement")), ui), AppError);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("announcement"))));
    EXPECT_TRUE(column(QStringLiteral("SELECT Topic FROM announcement")).isEmpty());

    // The same file arriving complete later is stored once.
    writeAnsi(QStringLiteral("announcement"), cut + QStringLiteral(";01.03.2024;10:05;T2;M;1\r\n"));
    ImportAnnouncements(ws.db(), dir.file(QStringLiteral("announcement")), ui);
    EXPECT_EQ(column(QStringLiteral("SELECT Topic FROM announcement ORDER BY id")),
              (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
}

}  // namespace
