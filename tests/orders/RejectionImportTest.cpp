/*
 * Tests how rejection files from the data directory are stored in the workstation's Rejection
 * table, how the import's date handling works, how stored rejections are listed back, and how
 * rejection file names are picked for a client and branch. Each test builds a fresh Pharmacy with
 * its own database, data directory and recorded user-interface output. The test writes a
 * tab-separated file with p.dir.write, passes its path to ImportRejectionFile, and reads the
 * results back with SQL through p.column. A bad file raises RejectionFileError, whose message
 * names the file and the line number.
 */
#include "support/Pharmacy.h"
#include "core/AppError.h"
#include "exchange/RemoteNames.h"
#include "rejections/RejectionFiles.h"
#include "rejections/RejectionImport.h"
#include "rejections/RejectionList.h"

#include <gtest/gtest.h>

using namespace rejections;

namespace {

// Encodes the test text as Windows-1251, the encoding the import reads when the file has no UTF-8
// byte order mark.
QByteArray ansi(const QString &t)
{
    return text::encode(t, Encoding::Windows1251);
}

// Nine fields. The apostrophes in the manufacturer are dropped when stored ("ОКей Фарм"). kLine2
// has a tenth field, which the import ignores, and its price "3" is stored as 3.0.
const QString kLine1 = "Д-17\t101\t04.03.2024\tАнальгин\tО'Кей 'Фарм'\tС12\t12.50\t2\t5";
const QString kLine2 = "Д-17\t102\t04.03.2024\tБинт\tНовосибхимфарм\tБ7\t3\t1\t1\tлишнее поле";

TEST(RejectionImport, StoresEveryLineWithSumsAndTheDistributorAsSupplier)
{
    Pharmacy p;
    p.dir.write("От1.12345", ansi(kLine1 + "\r\n" + kLine2 + "\r\n"));
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("От1.12345"), p.ui).rows, 2);
    // Sums for the first row: summ_reject = price × quantity_reject = 12.5 × 2 = 25.0, and summ =
    // price × quantity = 12.5 × 5 = 62.5. The producer column holds the same fixed supplier in
    // both rows, whatever the file says.
    EXPECT_EQ(
        p.column("SELECT doc || '|' || code || '|' || data || '|' || name || '|' || manufacturer || '|' || serial "
                 "|| '|' || price || '|' || quantity_reject || '|' || quantity || '|' || producer || '|' || "
                 "summ_reject || '|' || summ FROM Rejection ORDER BY code"),
        (QStringList{"Д-17|101|2024-03-04|Анальгин|ОКей Фарм|С12|12.5|2|5|ООО Вельдана|25.0|62.5",
                     "Д-17|102|2024-03-04|Бинт|Новосибхимфарм|Б7|3.0|1|1|ООО Вельдана|3.0|3.0"}));
    // The last progress value is 0, so the import clears its progress bar when it finishes.
    EXPECT_EQ(p.ui.progress.last(), 0);
}

TEST(RejectionImport, ABadLineStoresNothingOfTheFile)
{
    const struct {
        const char *what;
        QString line;
        const char *error;
    } cases[] = {
        {"short line", "Д-18\t103\t04.03.2024\tЙод\tФарм\tС1\t10.00\t1", "ожидалось 9 полей"},
        {"price not a number", "Д-18\t103\t04.03.2024\tЙод\tФарм\tС1\tдесять\t1\t1", "цена"},
        {"quantity not a number", "Д-18\t103\t04.03.2024\tЙод\tФарм\tС1\t10.00\tx\t1", "количество"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Pharmacy p;
        // The bad line sits between two good ones. The error therefore names "строка 2", and the
        // zero count below shows that the good first line was rolled back too.
        p.dir.write("От2.12345", ansi(kLine1 + "\r\n" + c.line + "\r\n" + kLine2));
        try {
            ImportRejectionFile(p.ws.db(), p.dir.file("От2.12345"), p.ui);
            ADD_FAILURE() << "imported";
        } catch (const RejectionFileError &e) {
            EXPECT_TRUE(e.message().contains("От2.12345, строка 2")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
        }
        EXPECT_EQ(p.column("SELECT count(*) FROM Rejection"), QStringList{"0"});
    }
}

// The forms a Russian workstation's database converts are stored as ISO
// dates; anything else is stored as given, counted and said, and never
// refuses the file.
TEST(RejectionImport, DatesInTheFormsTheWorkstationReads)
{
    // Two-digit years pivot at 30, so 29 becomes 2029 and 30 becomes 1930. A time part is dropped
    // and surrounding spaces are trimmed. An impossible day or hour keeps the whole text as given.
    const struct {
        const char *given;
        const char *stored;
    } cases[] = {
        {"04.03.2024", "2024-03-04"},
        {"4.3.2024", "2024-03-04"},
        {"04.03.24", "2024-03-04"},
        {"01.12.29", "2029-12-01"},
        {"01.12.30", "1930-12-01"},
        {"2024-03-04", "2024-03-04"},
        {"2024-3-4", "2024-03-04"},
        {"04.03.2024 14:07:09", "2024-03-04"},
        {"04.03.24 9:07", "2024-03-04"},
        {"2024-03-04 14:07:09", "2024-03-04"},
        {"2024-03-04T14:07:09.250", "2024-03-04"},
        {" 04.03.2024 ", "2024-03-04"},
        // stored as given
        {"31.02.2024", "31.02.2024"},
        {"04/03/2024", "04/03/2024"},
        {"4 марта 2024", "4 марта 2024"},
        {"04.03.2024 25:00", "04.03.2024 25:00"},
        {"04.03.2024 вечер", "04.03.2024 вечер"},
        {"", ""},
    };
    Pharmacy p;
    QString file;
    // The date also fills the doc field, so each row can be looked up by the text it was given.
    for (const auto &c : cases)
        file += QStringLiteral("%1\t1\t%2\tЙод\tФарм\tС1\t10.00\t1\t1\r\n")
                    .arg(QString::fromUtf8(c.given), QString::fromUtf8(c.given));
    p.dir.write("От5.12345", ansi(file));
    const ImportedRejections r = ImportRejectionFile(p.ws.db(), p.dir.file("От5.12345"), p.ui);
    EXPECT_EQ(r.rows, int(std::size(cases)));
    for (const auto &c : cases)
        EXPECT_EQ(
            p.column(QStringLiteral("SELECT data FROM Rejection WHERE doc = '%1'").arg(QString::fromUtf8(c.given))),
            QStringList{QString::fromUtf8(c.stored)})
            << "given «" << c.given << "»";
    // Six cases are listed after the "stored as given" marker, and each of them adds one to
    // unreadDates.
    EXPECT_EQ(r.unreadDates, 6);
    ASSERT_FALSE(p.ui.statuses.isEmpty());
    EXPECT_EQ(p.ui.statuses.last(), r.notice);
    EXPECT_TRUE(r.notice.contains("От5.12345") && r.notice.contains("6")) << r.notice.toStdString();
}

TEST(RejectionImport, EmptyFileAndByteOrderMark)
{
    Pharmacy p;
    p.dir.write("empty", "");
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("empty"), p.ui).rows, 0);
    // An empty file stores no rows but still creates the Rejection table.
    EXPECT_TRUE(p.ws.db().hasTable("Rejection"));
    // A UTF-8 byte order mark switches the decoding to UTF-8. Without it, the Cyrillic name would
    // come out wrong. The line also works without a trailing line break.
    p.dir.write("utf8", "\xEF\xBB\xBF" + kLine1.toUtf8());
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("utf8"), p.ui).rows, 1);
    EXPECT_EQ(p.column("SELECT name FROM Rejection"), QStringList{"Анальгин"});
}

TEST(RejectionImport, DocumentListOnceItemsEveryTimeWithinThePeriod)
{
    Pharmacy p;
    p.dir.write("f", ansi(kLine1 + "\r\n" + kLine2 + "\r\nД-9\t5\t01.02.2024\tВата\tX\tY\t1\t1\t1"));
    ImportRejectionFile(p.ws.db(), p.dir.file("f"), p.ui);
    // Importing the same file a second time adds duplicate rows; nothing is merged.
    ImportRejectionFile(p.ws.db(), p.dir.file("f"), p.ui);
    const ResultRows docs = RejectionDocuments(p.ws.db(), QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(docs.columns, (QStringList{"Документ", "Дата", "Поставщик"}));
    ASSERT_EQ(docs.rows.size(), 1);
    EXPECT_EQ(docs.value(0, "Документ").toString(), "Д-17");
    const ResultRows items = RejectionItems(p.ws.db(), "Д-17");
    // Two lines of Д-17 imported twice give 4 items, yet the document list shows Д-17 only once.
    // Д-9, dated in February, falls outside the March period.
    EXPECT_EQ(items.rows.size(), 4);
    EXPECT_EQ(items.value(0, "name").toString(), "Анальгин");
}

TEST(RejectionFiles, MaskAndNameTest)
{
    // An empty branch or "0" gives a wildcard suffix, while any other branch gives the exact
    // suffix "_branch".
    EXPECT_EQ(RejectionMask("123", ""), "От*.123*");
    EXPECT_EQ(RejectionMask("123", "0"), "От*.123*");
    EXPECT_EQ(RejectionMask("123", "4"), "От*.123_4");
    // Listed for the mask (the same over SFTP and FTP), then kept by the name
    // test: only the exact end is ours, the directory is every pharmacy's.
    const struct {
        const char *name, *branch;
        bool taken;
    } cases[] = {{"От1.123", "", true},      {"От1.123", "0", true},     {"От3.1234", "", false},
                 {"От1.124", "", false},     {"От1.123.old", "", false}, {"От1.123_4", "", false},
                 {"Н-1.123", "", false},     {"От1.123_4", "4", true},   {"От1.123_5", "4", false},
                 {"От1.123_45", "4", false}, {"От1.1234_4", "4", false}, {"От1.123", "4", false}};
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The mask alone also lists other clients' files, such as От3.1234 for "От*.123*".
        // IsRejectionFileFor must turn those away by the exact end of the name.
        const bool taken =
            MatchesMask(name, RejectionMask("123", c.branch)) && IsRejectionFileFor(name, "123", c.branch);
        EXPECT_EQ(taken, c.taken) << c.name << " " << c.branch;
    }
}

}  // namespace
