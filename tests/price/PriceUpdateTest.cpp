/*
 * Runs price::PriceUpdateButtonClick end to end against an SFTP test server and an FTP server.
 * Each test stocks the distributor tree with a Windows-1251, CRLF, deflated archive of
 * semicolon-separated goods lines and runs the update. It then checks the price table, the
 * last-update setting, statuses, messages, the receipt and log written on the server, and that
 * working files are removed. Failure cases check that the list loaded before, a single "Старый
 * товар" row, is still there. The version case checks the question asked and what each answer
 * leads to.
 */
#include "support/Pharmacy.h"
#include "price/PriceArchive.h"
#include "price/PriceUpdate.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds one 17-field archive line in which only name, code and price vary. The producer carries
// an apostrophe, which the update drops: "Фармстандарт" is expected in the table.
QString goods(const QString &name, const QString &code, const QString &price)
{
    return QStringList{name, code,       "уп", "01.01.2028", "Фарм'стандарт", "10", price, "10", " ", "False", "0",
                       "1",  "D" + code, " ",  " ",          "4601234567890", " "}
        .join(';');
}

QByteArray archive(const QStringList &lines)
{
    // Lines are joined with CRLF, encoded as Windows-1251 and deflated, the form the update
    // unpacks.
    return price::DeflateBytes(text::encode(text::joinCrLf(lines), Encoding::Windows1251));
}

// Three goods priced 100.00, 8.00 and 10.01, the source of the margin example below.
const QStringList kNewList{goods("Аспирин", "1", "100.00"), goods("Валидол", "2", "8.00"), goods("Йод", "3", "10.01")};

// Client 12345 of price category 3: its archive is Price2.abf.
void stock(const DistributorTree &tree, const QString &base, const QByteArray &priceArchive)
{
    StockDistributor(tree, base);
    tree.write(base + QStringLiteral("Price2.abf"), priceArchive);
    // ClientUpdates must exist, because the update writes its receipt to ClientUpdates/<client>.
    tree.mkdir(QStringLiteral("ClientUpdates"));
}

void oldPriceList(Pharmacy &p)
{
    // One old row (code 9) lets each test tell whether the table was replaced or kept.
    p.ws.db().exec(QStringLiteral("INSERT INTO price (code, name, price) VALUES ('9', 'Старый товар', '1,00')"));
}

}  // namespace

class PriceUpdateSftpTest : public PasswordSshSuite {
public:
    void SetUp() override
    {
        PasswordSshSuite::SetUp();
        // The suite may skip itself; then no Pharmacy is built and each test body must not run.
        if (IsSkipped())
            return;
        p = std::make_unique<Pharmacy>();
        p->directSftp(server->port());
        p->setClient(QStringLiteral("12345"));
        oldPriceList(*p);
    }

    std::unique_ptr<Pharmacy> p;
};

TEST_F(PriceUpdateSftpTest, FullUpdateFromTheArchive)
{
    stock(tree(), QString(), archive(kNewList));
    p->clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 9)));  // the hour goes without a leading zero
    // On failure, the recorded errors are printed to show why the update stopped.
    ASSERT_EQ(price::PriceUpdateButtonClick(p->session, false), price::PriceUpdateResult::Updated)
        << p->ui.errors.join('|').toStdString();

    EXPECT_EQ(p->column(QStringLiteral("SELECT name FROM price ORDER BY code")),
              (QStringList{"Аспирин", "Валидол", "Йод"}));
    // Pharmacy margin 12,5 and no discount from the client's configuration.
    EXPECT_EQ(p->column(QStringLiteral("SELECT price_in_pharmacy FROM price ORDER BY code")),
              (QStringList{"113,00", "9,00", "12,00"}));
    EXPECT_EQ(p->column(QStringLiteral("SELECT producer FROM price WHERE code='1'")), QStringList{"Фармстандарт"});
    // The stamp is day.month.year with an unpadded hour, and the same text goes to the setting,
    // the status and the receipt.
    EXPECT_EQ(p->settings().text(cfg::PriceLastUpdate), QStringLiteral("05.03.2024 9:07:09"));
    EXPECT_TRUE(p->ui.statuses.contains(QStringLiteral("Ваш прайс обновлен на 05.03.2024 9:07:09")));
    EXPECT_TRUE(p->ui.messages.contains(QStringLiteral("Обмен с сервером завершен!")));
    // The session's SFTP connection is closed once the update ends.
    EXPECT_FALSE(p->session.sftp().active());
    // Each temporary file the update makes in the pharmacy directory is gone after success.
    for (const char *work : {"Price.abs", "Price.txt", "12345", "logtmp", "version"})
        EXPECT_FALSE(QFile::exists(p->dir.file(QString::fromLatin1(work)))) << work;

    EXPECT_EQ(tree().read(QStringLiteral("ClientUpdates/12345")), QByteArray("05.03.2024 9:07:09\r\n"));
    const QString log = text::decode(tree().read(QStringLiteral("log/12345")));
    // Each log record is semicolon-separated: date, time, operation and result.
    EXPECT_TRUE(log.contains(QStringLiteral("05.03.2024;9:07:09;Обновление Прайс-листа;Обновлено успешно;")))
        << log.toStdString();
}

// Each broken archive must fail with exactly one error naming the fault. Buttons are re-enabled
// once, the old row stays, the last-update setting stays empty and no working file is left.
// "строка 2" means the bad line is counted from 1.
TEST_F(PriceUpdateSftpTest, BrokenArchivesLeaveThePreviousPriceList)
{
    const QByteArray good = archive(kNewList);
    const struct {
        const char *what;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"truncated archive", good.left(good.size() / 2), "повреждён"},
        {"short line in the middle", archive({kNewList[0], "Валидол;2;уп", kNewList[2]}), "строка 2"},
        {"price not a number", archive({kNewList[0], goods("Валидол", "2", "восемь"), kNewList[2]}), "строка 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The tree is cleared between cases, so each case sees only its own archive.
        tree().clear();
        stock(tree(), QString(), c.bytes);
        p->ui.errors.clear();
        // buttonsEnabled counts re-enables, so exactly one more is expected after a failure.
        const int enabled = p->host.buttonsEnabled;
        EXPECT_EQ(price::PriceUpdateButtonClick(p->session, false), price::PriceUpdateResult::Failed);
        ASSERT_EQ(p->ui.errors.size(), 1);
        EXPECT_TRUE(p->ui.errors[0].contains(QString::fromUtf8(c.error))) << p->ui.errors[0].toStdString();
        EXPECT_EQ(p->host.buttonsEnabled, enabled + 1);
        EXPECT_EQ(p->column(QStringLiteral("SELECT name FROM price")), QStringList{"Старый товар"});
        EXPECT_TRUE(p->settings().text(cfg::PriceLastUpdate).isEmpty());
        for (const char *work : {"Price.abs", "Price.txt", "logtmp"})
            EXPECT_FALSE(QFile::exists(p->dir.file(QString::fromLatin1(work)))) << work;
    }
}

TEST_F(PriceUpdateSftpTest, MissingArchiveIsReportedWithTheServersText)
{
    // The distributor is stocked without Price2.abf. The error then begins with the fixed prefix,
    // followed by the server's own text.
    StockDistributor(tree(), QString());
    EXPECT_EQ(price::PriceUpdateButtonClick(p->session, false), price::PriceUpdateResult::Failed);
    ASSERT_FALSE(p->ui.errors.isEmpty());
    EXPECT_TRUE(p->ui.errors.last().startsWith(QStringLiteral("Ошибка полчучения файла прайс-листа ")));
    EXPECT_EQ(p->column(QStringLiteral("SELECT name FROM price")), QStringList{"Старый товар"});
    EXPECT_FALSE(QFile::exists(p->dir.file(QStringLiteral("Price.abs"))));
}

// A server version of 1.9.45 asks nothing. A server version of 1.9.46 asks once, and a refusal
// still loads the price. Accepting returns UpdateRequested without loading the list, and the
// fetched version file is removed.
TEST_F(PriceUpdateSftpTest, VersionCheckAsksOnlyWhenTheServerHasAnotherVersion)
{
    stock(tree(), QString(), archive(kNewList));
    tree().write(QStringLiteral("update"), "");
    tree().write(QStringLiteral("version"), "1.9.45\r\n");
    EXPECT_EQ(price::PriceUpdateButtonClick(p->session, true), price::PriceUpdateResult::Updated);
    EXPECT_TRUE(p->ui.questions.isEmpty());
    EXPECT_TRUE(p->ui.statuses.contains(QStringLiteral("Проверка версии программы...")));

    tree().write(QStringLiteral("version"), "1.9.46\r\n");
    p->ui.answers = {false};
    EXPECT_EQ(price::PriceUpdateButtonClick(p->session, true), price::PriceUpdateResult::Updated);
    EXPECT_EQ(
        p->ui.questions,
        QStringList{"Вам необходимо обновить программу для продолжения работы, это может занять несколько минут"});

    // The table is emptied first, so a count of 0 afterwards shows the accepted update loaded
    // nothing.
    p->ws.db().exec(QStringLiteral("DELETE FROM price"));
    p->ui.answers = {true};
    EXPECT_EQ(price::PriceUpdateButtonClick(p->session, true), price::PriceUpdateResult::UpdateRequested);
    EXPECT_EQ(p->column(QStringLiteral("SELECT count(*) FROM price")), QStringList{"0"});
    EXPECT_FALSE(QFile::exists(p->dir.file(QStringLiteral("version"))));
}

// Without a client code the update fails with one error before any status is shown, so no
// connection is tried.
TEST(PriceUpdate, NoClientCodeStopsBeforeAnyConnection)
{
    Pharmacy p;
    EXPECT_EQ(price::PriceUpdateButtonClick(p.session, false), price::PriceUpdateResult::Failed);
    EXPECT_EQ(p.ui.errors, QStringList{"Нет кода клиента"});
    EXPECT_TRUE(p.ui.statuses.isEmpty());
}

TEST(PriceUpdateFtp, FullUpdateAppendsTheReceiptOnTheServer)
{
    FtpServer server;
    Pharmacy p;
    p.ftp(server, true);
    p.setClient(QStringLiteral("12345"));
    oldPriceList(p);
    stock(server.tree(), QString(), archive(kNewList));

    ASSERT_EQ(price::PriceUpdateButtonClick(p.session, false), price::PriceUpdateResult::Updated)
        << p.ui.errors.join('|').toStdString();
    EXPECT_EQ(p.column(QStringLiteral("SELECT count(*) FROM price")), QStringList{"3"});
    p.clock.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0)));
    // The second run, a day later, appends a second receipt line under the first instead of
    // replacing it, and logs a second success.
    ASSERT_EQ(price::PriceUpdateButtonClick(p.session, false), price::PriceUpdateResult::Updated);
    EXPECT_EQ(server.tree().read(QStringLiteral("ClientUpdates/12345")),
              QByteArray("05.03.2024 14:07:09\r\n06.03.2024 8:00:00\r\n"));
    EXPECT_EQ(p.settings().text(cfg::PriceLastUpdate), QStringLiteral("06.03.2024 8:00:00"));
    const QString log = text::decode(server.tree().read(QStringLiteral("log/12345")));
    EXPECT_EQ(log.count(QStringLiteral("Обновление Прайс-листа;Обновлено успешно;")), 2) << log.toStdString();

    // A broken archive over FTP: the error, and the list of the day before stays.
    server.tree().write(QStringLiteral("Price2.abf"), "garbage");
    // Over FTP too, an unreadable archive fails and the three goods from the last good update
    // stay.
    EXPECT_EQ(price::PriceUpdateButtonClick(p.session, false), price::PriceUpdateResult::Failed);
    EXPECT_EQ(p.column(QStringLiteral("SELECT count(*) FROM price")), QStringList{"3"});
}
