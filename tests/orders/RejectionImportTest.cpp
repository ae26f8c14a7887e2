#include "Pharmacy.h"
#include "core/AppError.h"
#include "rejections/RejectionFiles.h"
#include "rejections/RejectionImport.h"
#include "rejections/RejectionList.h"

#include <gtest/gtest.h>

using namespace rejections;

namespace {

QByteArray ansi(const QString &t)
{
    return text::encode(t, Encoding::Windows1251);
}

const QString kLine1 = "Д-17\t101\t04.03.2024\tАнальгин\tО'Кей 'Фарм'\tС12\t12.50\t2\t5";
const QString kLine2 = "Д-17\t102\t04.03.2024\tБинт\tНовосибхимфарм\tБ7\t3\t1\t1\tлишнее поле";

TEST(RejectionImport, StoresEveryLineWithSumsAndTheDistributorAsSupplier)
{
    Pharmacy p;
    p.dir.write("От1.12345", ansi(kLine1 + "\r\n" + kLine2 + "\r\n"));
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("От1.12345"), p.ui), 2);
    EXPECT_EQ(p.column("SELECT doc || '|' || code || '|' || data || '|' || name || '|' || manufacturer || '|' || serial "
                       "|| '|' || price || '|' || quantity_reject || '|' || quantity || '|' || producer || '|' || "
                       "summ_reject || '|' || summ FROM Rejection ORDER BY code"),
              (QStringList{"Д-17|101|2024-03-04|Анальгин|ОКей Фарм|С12|12.5|2|5|ООО Вельдана|25.0|62.5",
                           "Д-17|102|2024-03-04|Бинт|Новосибхимфарм|Б7|3.0|1|1|ООО Вельдана|3.0|3.0"}));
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
        p.dir.write("От2.12345", ansi(kLine1 + "\r\n" + c.line + "\r\n" + kLine2));
        try {
            ImportRejectionFile(p.ws.db(), p.dir.file("От2.12345"), p.ui);
            ADD_FAILURE() << "imported";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains("строка 2")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
        }
        EXPECT_EQ(p.column("SELECT count(*) FROM Rejection"), QStringList{"0"});
    }
}

TEST(RejectionImport, EmptyFileAndByteOrderMark)
{
    Pharmacy p;
    p.dir.write("empty", "");
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("empty"), p.ui), 0);
    EXPECT_TRUE(p.ws.db().hasTable("Rejection"));
    p.dir.write("utf8", "\xEF\xBB\xBF" + kLine1.toUtf8());
    EXPECT_EQ(ImportRejectionFile(p.ws.db(), p.dir.file("utf8"), p.ui), 1);
    EXPECT_EQ(p.column("SELECT name FROM Rejection"), QStringList{"Анальгин"});
}

TEST(RejectionImport, DocumentListOnceItemsEveryTimeWithinThePeriod)
{
    Pharmacy p;
    p.dir.write("f", ansi(kLine1 + "\r\n" + kLine2 + "\r\nД-9\t5\t01.02.2024\tВата\tX\tY\t1\t1\t1"));
    ImportRejectionFile(p.ws.db(), p.dir.file("f"), p.ui);
    ImportRejectionFile(p.ws.db(), p.dir.file("f"), p.ui);
    const ResultRows docs = RejectionDocuments(p.ws.db(), QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(docs.columns, (QStringList{"Документ", "Дата", "Поставщик"}));
    ASSERT_EQ(docs.rows.size(), 1);
    EXPECT_EQ(docs.value(0, "Документ").toString(), "Д-17");
    const ResultRows items = RejectionItems(p.ws.db(), "Д-17");
    EXPECT_EQ(items.rows.size(), 4);
    EXPECT_EQ(items.value(0, "name").toString(), "Анальгин");
}

TEST(RejectionFiles, MaskAndNameTest)
{
    EXPECT_EQ(RejectionMask("123", ""), "От*.123*");
    EXPECT_EQ(RejectionMask("123", "0"), "От*.123*");
    EXPECT_EQ(RejectionMask("123", "4"), "От*.123_4");
    const struct {
        const char *name, *branch;
        bool taken;
    } cases[] = {{"От1.123", "", true}, {"От3.1234", "", true}, {"От1.124", "", false},
                 {"От1.123_4", "4", true}, {"От1.123_5", "4", false}, {"От1.123", "0", true}};
    for (const auto &c : cases)
        EXPECT_EQ(IsRejectionFileFor(QString::fromUtf8(c.name), "123", c.branch), c.taken) << c.name << " " << c.branch;
}

}  // namespace
