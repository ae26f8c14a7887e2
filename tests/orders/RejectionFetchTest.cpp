#include "support/OrdersServers.h"
#include "rejections/RejectionFetch.h"
#include "rejections/RejectionImport.h"

#include <QDir>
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
    // Other pharmacies' files in the same directory, some of them matching the mask.
    const QStringList others{"От3.123456", "От4.54321", "От5.12345.old", "От6.12345_2", "От7.1234"};
    for (const QString &name : others)
        tree().write("rejections/" + name, rejection("Д-" + name, "33"));
    const auto out = GetRejectionButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.listed, 2);
    EXPECT_EQ(out.imported, 2);
    EXPECT_EQ(p->column("SELECT doc FROM Rejection ORDER BY doc"), (QStringList{"Д-1", "Д-2"}));
    EXPECT_FALSE(tree().exists("rejections/От1.12345"));
    for (const QString &name : others)
        EXPECT_TRUE(tree().exists("rejections/" + name)) << name.toStdString();
    EXPECT_FALSE(QFile::exists(p->dir.file("От1.12345")));
    EXPECT_FALSE(QFile::exists(p->dir.file("filelist.tmp")));
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");
    EXPECT_TRUE(p->ui.statuses.contains("Загрузка отказов..."));
    EXPECT_TRUE(p->ui.statuses.contains("Отказы загружены"));
    EXPECT_TRUE(text::decode(tree().read("log/12345")).contains(";Получение отказов;Получено успешно 2 отказов;"));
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

// A name of 250 characters fits the server's file system but not ours with
// ".part" added: it is kept here under a short name, and the files beside
// it still come.
TEST_P(RejectionFetchTest, AVeryLongNameDoesNotStopTheOthers)
{
    const QString longName = "От" + QString(244, QLatin1Char('x')) + ".12345";
    tree().write("rejections/От1.12345", rejection("Д-1", "11"));
    tree().write("rejections/" + longName, rejection("Д-2", "22"));
    tree().write("rejections/От3.12345", rejection("Д-3", "33"));
    const auto out = GetRejectionButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(out.imported, 3);
    EXPECT_EQ(p->column("SELECT doc FROM Rejection ORDER BY doc"), (QStringList{"Д-1", "Д-2", "Д-3"}));
    EXPECT_FALSE(tree().exists("rejections/" + longName));
    EXPECT_TRUE(QDir(p->dir.file("received")).isEmpty());
}

// A failed download ends the operation with its message: nothing is
// reported as received, neither to the user nor in the server's log.
TEST_P(RejectionFetchTest, AFailedDownloadStopsWithoutReportingSuccess)
{
    tree().mkdir("rejections/От1.12345");  // listed, but nothing to fetch
    const int enabledBefore = p->host.buttonsEnabled;
    const auto out = GetRejectionButtonClick(p->session);
    EXPECT_TRUE(out.failed);
    ASSERT_EQ(p->ui.errors.size(), 1);
    EXPECT_TRUE(p->ui.errors[0].startsWith("Ошибка полчучения файла отказов ")) << p->ui.errors[0].toStdString();
    EXPECT_FALSE(p->ui.messages.contains("Обмен завершен"));
    EXPECT_FALSE(p->ui.statuses.contains("Отказы загружены"));
    EXPECT_FALSE(tree().exists("log/12345"));
    EXPECT_GT(p->host.buttonsEnabled, enabledBefore);
    EXPECT_TRUE(tree().exists("rejections/От1.12345"));
}

// A file the server would not remove after its download is neither thrown
// away nor imported (it would come again at every fetch): kept and said.
// SFTP only: the FTP server runs as root and may remove anything.
class RejectionFetchTestServerKeeps : public RejectionFetchTest {};

TEST_P(RejectionFetchTestServerKeeps, AFileTheServerKeepsIsKeptAndSaid)
{
    tree().write("rejections/От1.12345", rejection("Д-1", "11"));
    QFile::setPermissions(tree().path("rejections"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto out = GetRejectionButtonClick(p->session);
    QFile::setPermissions(tree().path("rejections"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(out.imported, 0);
    EXPECT_TRUE(tree().exists("rejections/От1.12345"));
    EXPECT_TRUE(QFile::exists(p->dir.file("От1.12345")));
    ASSERT_EQ(p->ui.errors.size(), 1);
    EXPECT_TRUE(p->ui.errors[0].contains("не удалён на сервере")) << p->ui.errors[0].toStdString();
    EXPECT_TRUE(p->ui.errors[0].contains(p->dir.file("От1.12345")));
    EXPECT_EQ(p->column("SELECT count(*) FROM sqlite_master WHERE name='Rejection'"), QStringList{"0"});
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");  // the exchange itself went on
}

// A date the workstation would not have read does not refuse the file: it
// is stored as given, and the status line says so after the exchange.
TEST_P(RejectionFetchTest, AnUnreadableDateIsStoredAsGivenAndSaid)
{
    tree().write("rejections/От1.12345",
                 text::encode("Д-1\t11\t4 марта 2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n", Encoding::Windows1251));
    GetRejectionButtonClick(p->session);
    EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->column("SELECT data FROM Rejection"), QStringList{"4 марта 2024"});
    ASSERT_FALSE(p->ui.statuses.isEmpty());
    EXPECT_TRUE(p->ui.statuses.last().contains("От1.12345")) << p->ui.statuses.last().toStdString();
    EXPECT_FALSE(tree().exists("rejections/От1.12345"));
}

// A fetch that ended on the way (the program killed) left its file in the
// folder of received files at one of its steps; the next fetch finishes it,
// and every file is stored exactly once.
TEST_P(RejectionFetchTest, WhatAnEarlierFetchLeftIsStoredOnce)
{
    const QByteArray whole = rejection("Д-1", "11");
    struct Case {
        const char *what;
        const char *local;  // under received/
        QByteArray localBytes;
        bool onServer;
        bool storedWithNote;  // the earlier fetch stored it and ended before deleting it
    };
    const Case cases[] = {
        {"a broken download of a file the server still has", "От1.12345.part", whole.left(9), true, false},
        {"downloaded and removed on the server, not yet renamed", "От1.12345.part", whole, false, false},
        {"renamed, not yet stored", "От1.12345", whole, false, false},
        {"stored, not yet deleted", "От1.12345", whole, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree().mkdir("rejections");
        QFile::remove(tree().path("rejections/От1.12345"));
        if (c.onServer)
            tree().write("rejections/От1.12345", whole);
        p->ui.errors.clear();
        p->ws.db().exec("DROP TABLE IF EXISTS Rejection");
        p->ws.db().exec("DROP TABLE IF EXISTS ReceivedFiles");
        QDir().mkpath(p->dir.file("received"));
        p->dir.write(QStringLiteral("received/") + QString::fromUtf8(c.local), c.localBytes);
        if (c.storedWithNote) {
            rejections::ImportRejectionFile(p->ws.db(),
                                            p->dir.file(QStringLiteral("received/") + QString::fromUtf8(c.local)),
                                            p->ui, QStringLiteral("received/От1.12345"));
        }
        GetRejectionButtonClick(p->session);
        EXPECT_TRUE(p->ui.errors.isEmpty()) << p->ui.errors.join('|').toStdString();
        EXPECT_EQ(p->column("SELECT doc FROM Rejection"), QStringList{"Д-1"});
        EXPECT_EQ(p->column("SELECT count(*) FROM ReceivedFiles"), QStringList{"0"});
        EXPECT_TRUE(QDir(p->dir.file("received")).isEmpty());
        EXPECT_FALSE(tree().exists("rejections/От1.12345"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sftp, RejectionFetchTestServerKeeps, ::testing::Values(Protocol::Sftp), ProtocolName);
INSTANTIATE_TEST_SUITE_P(Both, RejectionFetchTest,
                         ::testing::Values(Protocol::Sftp, Protocol::Ftp, Protocol::FtpWindows1251), ProtocolName);

}  // namespace
