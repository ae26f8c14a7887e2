#include "OrdersServers.h"
#include "rejections/RejectionFetch.h"

#include <QFile>

using rejections::GetRejectionButtonClick;

namespace {

QByteArray rejection(const QString &doc, const QString &code)
{
    return text::encode(doc + "\t" + code + "\t04.03.2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n", Encoding::Windows1251);
}

class RejectionFetchTest : public ExchangeTest {};

TEST_P(RejectionFetchTest, FetchesTheClientsFilesInListingOrderAndRemovesThem)
{
    tree().write("rejections/От1.12345", rejection("Д-1", "11"));
    tree().write("rejections/От2.12345", rejection("Д-2", "22"));
    tree().write("rejections/От3.123456", rejection("Д-3", "33"));  // a longer code matches too
    tree().write("rejections/От4.54321", rejection("Д-4", "44"));
    const auto out = GetRejectionButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.listed, 3);
    EXPECT_EQ(out.imported, 3);
    EXPECT_EQ(p->column("SELECT doc FROM Rejection ORDER BY doc"), (QStringList{"Д-1", "Д-2", "Д-3"}));
    EXPECT_FALSE(tree().exists("rejections/От1.12345"));
    EXPECT_FALSE(tree().exists("rejections/От3.123456"));
    EXPECT_TRUE(tree().exists("rejections/От4.54321"));
    EXPECT_FALSE(QFile::exists(p->dir.file("От1.12345")));
    EXPECT_FALSE(QFile::exists(p->dir.file("filelist.tmp")));
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
    EXPECT_TRUE(p->ui.statuses.contains("Загрузка отказов..."));
    EXPECT_TRUE(p->ui.statuses.contains("Отказы загружены"));
    EXPECT_TRUE(text::decode(tree().read("log/12345")).contains(";Получение отказов;Получено успешно 3 отказов;"));
}

TEST_P(RejectionFetchTest, ABrokenFileIsKeptLocallyAndTheOthersStillCome)
{
    tree().write("rejections/От1.12345", text::encode("Д-1\t11\tкороткая\r\n", Encoding::Windows1251));
    tree().write("rejections/От2.12345", rejection("Д-2", "22"));
    GetRejectionButtonClick(p->session);
    ASSERT_EQ(p->ui.errors.size(), 1);
    EXPECT_TRUE(p->ui.errors[0].contains("строка 1"));
    EXPECT_TRUE(QFile::exists(p->dir.file("От1.12345")));  // stored locally before it left the server
    EXPECT_EQ(p->column("SELECT doc FROM Rejection"), QStringList{"Д-2"});
}

TEST_P(RejectionFetchTest, NothingWithoutAClientCode)
{
    tree().write("rejections/От1.12345", rejection("Д-1", "11"));
    p->setClient(QString());
    const auto out = GetRejectionButtonClick(p->session);
    EXPECT_FALSE(out.opened);
    EXPECT_EQ(p->ui.errors, QStringList{"Нет кода клиента"});
    EXPECT_TRUE(tree().exists("rejections/От1.12345"));
}

INSTANTIATE_TEST_SUITE_P(Both, RejectionFetchTest, ::testing::Values(Protocol::Sftp, Protocol::Ftp), ProtocolName);

}  // namespace
