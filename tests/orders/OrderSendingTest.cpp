#include "support/OrdersServers.h"
#include "core/TextCodec.h"
#include "db/SplitFields.h"
#include "orders/OrderFile.h"
#include "orders/OrderSending.h"
#include "core/Cancellation.h"

#include <QFile>
#include <QRegularExpression>

using orders::SendOrderButtonClick;
using orders::SendOutcome;

namespace {

class OrderSendingTest : public ExchangeTest {
public:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (!p)
            return;
        p->ui.answers = {true};
        orderLine("1", 2, 210);
        orderLine("3", 3, 30.03);
    }
    QString log() { return text::decode(p->dir.read("Log.txt")); }
};

TEST_P(OrderSendingTest, SendsTheFileAndRecordsTheOrderAfterTheServerHasItAll)
{
    addGoods("4", "Бинт", "20,00", 20, "7");
    orderLine("4", 1, 20);
    orderLine("99", 5, 50);  // goods that left the price list: not sent
    const SendOutcome out = SendOrderButtonClick(p->session, "Привезти утром\nдо 10");
    ASSERT_EQ(out.result, SendOutcome::Sent) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->ui.questions, QStringList{"Текущий заказ будет отправлен! Продолжить?"});
    EXPECT_TRUE(p->ui.statuses.contains("Отправляем заказы..."));
    EXPECT_EQ(p->ui.messages.last(), "Обмен завершен");

    const QStringList files = rootFiles(".zak");
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0], out.fileName);
    const QByteArray bytes = tree().read(files[0]);
    EXPECT_EQ(files[0], QString("12345_2024.03.05_14.07.09@%1.zak").arg(bytes.size()));
    const QString body = text::decode(bytes);
    EXPECT_EQ(bytes, text::encode(body, Encoding::Windows1251));  // Windows-1251, no mark
    // The memo's line break sits inside field 8, so lines are told by the GUID.
    const QStringList lines = body.split(out.guid + ";\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(out.guid).hasMatch());
    const QStringList expected[] = {
        {"1", "105,00", "2", "210", "100", "05.03.2024", "14.07.09", "Привезти утром\r\nдо 10", ""},
        {"4", "20,00", "1", "20", "20", "05.03.2024", "14.07.09", "Привезти утром\r\nдо 10", ""},
        {"3", "10,01", "3", "30,03", "9,53", "05.03.2024", "14.07.09", "Привезти утром\r\nдо 10", ""},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SplitFields(lines[i], ";"), expected[i]) << i;

    EXPECT_EQ(out.number, 1);
    EXPECT_EQ(p->column("SELECT id || '|' || OrderDate || '|' || OrderTime || '|' || quantity || '|' || summ || '|' || "
                        "status || '|' || message || '|' || guid FROM orderlist"),
              QStringList{"1|2024-03-05|14:07:09|3|260.03|Отправлено!|Привезти утром\nдо 10|" + out.guid});
    EXPECT_EQ(p->column("SELECT code || '|' || name || '|' || price || '|' || quantity || '|' || summ FROM orders "
                        "WHERE id=1 ORDER BY rowid"),
              (QStringList{"1|Аспирин|105,00|2|210.0", "4|Бинт|20,00|1|20.0", "3|Йод|10,01|3|30.03"}));
    EXPECT_EQ(p->column("SELECT count(*) FROM ordernow"), QStringList{"0"});
    for (const QString &f : QDir(p->dir.path()).entryList({"*.zak", "12345_*"}))
        ADD_FAILURE() << "work file left: " << f.toStdString();
    EXPECT_TRUE(log().contains(";Отправка заказа;Добавление заказа в БД успешно;"));
    EXPECT_EQ(log().contains(";Отправка заказа;отправлено успешно;"), GetParam() == Protocol::Ftp);

    // The next order takes the greatest number plus one, whatever orderlist says.
    p->ws.db().exec("DELETE FROM orderlist");
    orderLine("2", 1, 8.4);
    p->ui.answers = {true};
    EXPECT_EQ(SendOrderButtonClick(p->session, QString()).number, 2);
}

// The pharmacist goes on with the order while it is on its way: a line
// added or changed after the order was read is still in the current order.
TEST_P(OrderSendingTest, LinesTypedWhileTheOrderIsSentStayInTheCurrentOrder)
{
    addGoods("4", "Бинт", "20,00", 20, "7");
    p->ui.onStatus = [this](const QString &text) {
        if (text != "Отправляем заказы...")
            return;
        orderLine("4", 7, 140);
        p->ws.db().exec("UPDATE ordernow SET quantity=5, summ=50.05 WHERE code='3'");
    };
    const SendOutcome out = SendOrderButtonClick(p->session, QString());
    ASSERT_EQ(out.result, SendOutcome::Sent) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->column("SELECT code || '|' || quantity FROM orders WHERE id=1 ORDER BY code"),
              (QStringList{"1|2", "3|3"}));
    EXPECT_EQ(p->column("SELECT code || '|' || quantity FROM ordernow ORDER BY code"), (QStringList{"3|5", "4|7"}));
}

// A send killed after its upload and before its record left its file in the
// data directory. The next send records that order when the server holds
// the whole file and the current order is the one in it, instead of sending
// it twice; any other leftover is taken back from the server and the current
// order goes as a new one.
TEST_P(OrderSendingTest, AnEarlierSendThatWasNotRecordedIsRecordedNotSentTwice)
{
    struct Case {
        const char *what;
        qint64 quantityOfLine3;  // the current order has 3
        bool wholeOnServer;
        bool recorded;
        bool takenAsSent;
    };
    const Case cases[] = {
        {"the current order, whole on the server", 3, true, false, true},
        {"another order (a quantity changed since)", 4, true, false, false},
        {"the current order, but only a part arrived", 3, false, false, false},
        {"recorded already, only the copy was left", 3, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : rootFiles(".zak"))
            QFile::remove(tree().path(f));
        p->ws.db().exec("DELETE FROM orderlist");
        p->ws.db().exec("DELETE FROM orders");
        p->ws.db().exec("DELETE FROM ordernow");
        orderLine("1", 2, 210);
        orderLine("3", 3, 30.03);
        // The earlier send's file, as it wrote it a minute ago.
        const QDateTime earlier(QDate(2024, 3, 5), QTime(14, 6, 9));
        orders::OrderFileHeader h = orders::OrderFileMoment(earlier);
        h.guid = orders::NewOrderGuid();
        const QByteArray bytes =
            orders::OrderFileBytes({{"1", "105,00", 2, 210, 100}, {"3", "10,01", c.quantityOfLine3, 30.03, 9.53}}, h);
        const QString name =
            orders::OrderFileFinalName(orders::OrderFileBaseName("12345", QString(), earlier), bytes.size());
        p->dir.write(name, bytes);
        tree().write(name, c.wholeOnServer ? bytes : bytes.left(10));
        if (c.recorded)
            p->ws.db().exec("INSERT INTO orderlist (id, status, guid) VALUES (1, 'Отправлено!', :g)", {{"g", h.guid}});
        if (c.recorded)
            p->ws.db().exec("INSERT INTO orders (id, code) VALUES (1, '1')");

        p->ui.answers = {true};
        const SendOutcome out = SendOrderButtonClick(p->session, QString());
        ASSERT_EQ(out.result, SendOutcome::Sent) << p->ui.errors.join('|').toStdString();
        EXPECT_FALSE(QFile::exists(p->dir.file(name)));
        EXPECT_EQ(p->column("SELECT count(*) FROM ordernow"), QStringList{"0"});
        const QStringList onServer = rootFiles(".zak");
        if (c.takenAsSent) {
            EXPECT_EQ(out.guid, h.guid);
            EXPECT_EQ(onServer, QStringList{name});
            EXPECT_EQ(
                p->column("SELECT OrderDate || ' ' || OrderTime || '|' || quantity || '|' || guid FROM orderlist"),
                QStringList{"2024-03-05 14:06:09|2|" + h.guid});
        } else {
            EXPECT_NE(out.guid, h.guid);
            // The new order's file; the earlier one stays only when it was recorded.
            EXPECT_EQ(onServer.size(), c.recorded ? 2 : 1) << onServer.join('|').toStdString();
            EXPECT_TRUE(onServer.contains(out.fileName));
            EXPECT_EQ(p->column("SELECT count(*) FROM orderlist"), QStringList{c.recorded ? "2" : "1"});
        }
    }
}

// Stops the operation at a status or at the last bytes of a transfer.
class StopAt : public RecordingInteraction {
public:
    void setStatus(const QString &text) override
    {
        RecordingInteraction::setStatus(text);
        if (status && text == status)
            token.cancel();
    }
    void setProgress(int maximum, int position) override
    {
        RecordingInteraction::setProgress(maximum, position);
        if (lastProgress && maximum > 0 && position == maximum)
            token.cancel();
    }
    CancelToken token;
    const char *status = nullptr;
    bool lastProgress = false;
};

// A stop cuts the connection under the calls that follow it, so what they
// report says nothing about the server: the copy of a file the server may
// hold whole stays, and the next send records that order once. Stopped as
// the earlier send's copy is looked at, and as the new order's last bytes go.
TEST_P(OrderSendingTest, AStopKeepsTheCopyOfAFileTheServerMayHold)
{
    struct Case {
        const char *what;
        bool earlierCopy;  // a copy of the current order, whole on the server
        const char *stopAtStatus;
        bool stopAtLastProgress;
    };
    const Case cases[] = {
        {"while the earlier copy is looked at", true, "Отправляем заказы...", false},
        {"as the order's last bytes go", false, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : rootFiles(".zak"))
            QFile::remove(tree().path(f));
        for (const QString &f : QDir(p->dir.path()).entryList({"*.zak"}))
            QFile::remove(p->dir.file(f));
        p->ws.db().exec("DELETE FROM orderlist");
        p->ws.db().exec("DELETE FROM orders");
        p->ws.db().exec("DELETE FROM ordernow");
        orderLine("1", 2, 210);
        orderLine("3", 3, 30.03);
        if (c.earlierCopy) {
            const QDateTime earlier(QDate(2024, 3, 5), QTime(14, 6, 9));
            orders::OrderFileHeader h = orders::OrderFileMoment(earlier);
            h.guid = orders::NewOrderGuid();
            const QByteArray bytes =
                orders::OrderFileBytes({{"1", "105,00", 2, 210, 100}, {"3", "10,01", 3, 30.03, 9.53}}, h);
            const QString name =
                orders::OrderFileFinalName(orders::OrderFileBaseName("12345", QString(), earlier), bytes.size());
            p->dir.write(name, bytes);
            tree().write(name, bytes);
        }

        {
            StopAt ui;
            ui.answers = {true};
            ui.status = c.stopAtStatus;
            ui.lastProgress = c.stopAtLastProgress;
            ExchangeSession session(p->ws.db(), p->ws.settings(), p->dir.path(), ui, p->host, p->clock);
            session.sftpPortField = p->session.sftpPortField;
            session.setCancelToken(&ui.token);
            try {
                SendOrderButtonClick(session, QString());
            } catch (const AppError &) {
                // the stop; what it left is checked below
            }
            EXPECT_TRUE(ui.token.cancelled());
        }

        p->clock.set(p->clock.now().addSecs(60));
        p->ui.answers = {true};
        const SendOutcome out = SendOrderButtonClick(p->session, QString());
        EXPECT_EQ(out.result, SendOutcome::Sent) << p->ui.errors.join('|').toStdString();
        // The order once on the server and once in the history.
        const QStringList onServer = rootFiles(".zak");
        QStringList guids;
        for (const QString &f : onServer) {
            const QStringList lines = text::decode(tree().read(f), Encoding::Windows1251).split("\r\n");
            const QStringList fields = SplitFields(lines[0], ";");
            if (f.endsWith(QString("@%1.zak").arg(tree().read(f).size())))
                guids << fields.value(8);
        }
        EXPECT_EQ(guids.size(), 1) << onServer.join('|').toStdString();
        EXPECT_EQ(p->column("SELECT guid FROM orderlist"), guids);
        EXPECT_EQ(p->column("SELECT count(*) FROM ordernow"), QStringList{"0"});
    }
}

TEST_P(OrderSendingTest, LinesWithoutQuantityOrWithZeroAreRefusedOncePerLine)
{
    orderLine("2", QVariant());
    p->ws.db().exec("UPDATE ordernow SET quantity=0, summ=0 WHERE code='3'");
    const SendOutcome out = SendOrderButtonClick(p->session, "memo");
    EXPECT_EQ(out.result, SendOutcome::Refused);
    EXPECT_EQ(p->ui.errors,
              (QStringList{"В заказе имеются позиции без указанного количества!!! Ваш заказ не был отправлен",
                           "В заказе имеются позиции с нулевыми строками!!! Ваш заказ не был отправлен"}));
    EXPECT_FALSE(p->ui.messages.contains("Обмен завершен"));
    EXPECT_TRUE(rootFiles(".zak").isEmpty());
    EXPECT_EQ(p->column("SELECT count(*) FROM ordernow"), QStringList{"3"});
    EXPECT_EQ(p->column("SELECT count(*) FROM orders"), QStringList{"0"});
    EXPECT_EQ(log().contains("имеются позиции с нулевыми строками, НЕ отправлено"), GetParam() == Protocol::Ftp);
}

TEST_P(OrderSendingTest, AServerThatDoesNotKeepTheWholeFileRefusesTheOrder)
{
    // The file's size is known in advance (the clock is fixed and every GUID
    // has 38 characters): under that name the server keeps nothing.
    orders::OrderFileHeader h = orders::OrderFileMoment(p->clock.now());
    h.note = "memo";
    h.guid = QString(38, 'X');
    const qint64 size =
        orders::OrderFileBytes({{"1", "105,00", 2, 210, 100}, {"3", "10,01", 3, 30.03, 9.53}}, h).size();
    const QString name = QString("12345_2024.03.05_14.07.09@%1.zak").arg(size);
    ASSERT_TRUE(QFile::link("/dev/null", tree().path(name)));

    EXPECT_EQ(SendOrderButtonClick(p->session, "memo").result, SendOutcome::Failed);
    EXPECT_TRUE(
        p->ui.errors.contains("Отправка не удалась.Проверьте Интеренет соединение и попробуйте отправить заказ снова"))
        << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->column("SELECT count(*) FROM ordernow"), QStringList{"2"});
    EXPECT_EQ(p->column("SELECT count(*) FROM orders"), QStringList{"0"});
    EXPECT_EQ(p->column("SELECT count(*) FROM orderlist"), QStringList{"0"});
    EXPECT_FALSE(QFile::exists(p->dir.file(name)));
}

TEST_P(OrderSendingTest, NothingToSendAndNoClientCode)
{
    p->ws.db().exec("DELETE FROM ordernow");
    orderLine("99", 1, 1);  // only goods no longer in the price list
    EXPECT_EQ(SendOrderButtonClick(p->session, QString()).result, SendOutcome::Cancelled);
    EXPECT_EQ(p->ui.messages, QStringList{"Нет позиций для отправки!!!"});

    p->setClient(QString());
    p->ui.answers = {true};
    EXPECT_EQ(SendOrderButtonClick(p->session, QString()).result, SendOutcome::Cancelled);
    EXPECT_EQ(p->ui.errors, QStringList{"Нет кода клиента"});

    p->ui.answers = {false};
    EXPECT_EQ(SendOrderButtonClick(p->session, QString()).result, SendOutcome::Cancelled);
    EXPECT_TRUE(rootFiles(".zak").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Both, OrderSendingTest, ::testing::Values(Protocol::Sftp, Protocol::Ftp), ProtocolName);

}  // namespace
