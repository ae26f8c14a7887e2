/*
 * Exercises the order history: re-sending a recorded order to the server, listing the orders of a
 * period with their lines, moving an order back into the current one, and deleting it. Each test
 * starts with order 7 recorded as sent with three lines, and sentOrder adds more orders of the
 * same shape. The user's yes or no to each question comes from the answers list, used in order.
 * The re-send suite runs over SFTP and FTP; the others need no server and run only on the FTP
 * flavour.
 */
#include "support/OrdersServers.h"
#include "core/TextCodec.h"
#include "db/SplitFields.h"
#include "orders/OrderHistory.h"

using namespace orders;

namespace {

class OrderHistoryTest : public ExchangeTest {
public:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (p)
            sentOrder(7, "2024-03-01", QVariant());
    }
    // Order `id` of three lines, as sending leaves it.
    void sentOrder(int id, const QString &date, const QVariant &message)
    {
        Database &db = p->ws.db();
        // The header's quantity 3 and sum 260.03 are stored as given. They are not the lines'
        // totals, which are 6 and 248.03.
        db.exec("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ, status, message, guid) VALUES "
                "(:id, :d, '10:00:00', 3, 260.03, 'Отправлено!', :m, '{0A1B2C3D-0000-1111-2222-333344445555}')",
                {{"id", id}, {"d", date}, {"m", message}});
        for (const auto &[code, price, q, sum] :
             {std::tuple{"1", "105,00", 2, 210.0}, std::tuple{"3", "10,01", 3, 30.03}, std::tuple{"2", "8,00", 1, 8.0}})
            db.exec("INSERT INTO orders (id, code, name, price, quantity, summ) VALUES (:id, :c, 'товар', :p, :q, :s)",
                    {{"id", id}, {"c", code}, {"p", price}, {"q", q}, {"s", sum}});
    }
};

TEST_P(OrderHistoryTest, ReSendTwiceOnOneDayOverwritesOneFile)
{
    p->ws.db().exec("DELETE FROM price WHERE code='2'");  // left the price list: not in the file
    p->ui.answers = {true};
    ASSERT_TRUE(ReSendOrderButtonClick(p->session, 7)) << p->ui.errors.join('|').toStdString();
    EXPECT_EQ(p->ui.questions.last(), "Вы действительно хотите повторно отправить текущий заказ?");
    EXPECT_EQ(p->ui.messages.last(), "Заявка отправлена!!!");
    // The status becomes Повтор! plus the clock's moment, 2024.03.05/14.07.09. With no stored
    // message, the note field carries this stamp alone.
    EXPECT_EQ(p->column("SELECT status FROM orderlist"), QStringList{"Повтор!2024.03.05/14.07.09"});
    // The re-send file is named by client code and day only, so a second re-send on the same day
    // reuses it.
    EXPECT_EQ(
        text::decode(tree().read("12345_05.03.2024.zak")),
        "1;105,00;2;210;100;05.03.2024;14.07.09;Повтор!2024.03.05/14.07.09;{0A1B2C3D-0000-1111-2222-333344445555};\r\n"
        "3;10,01;3;30,03;9,53;05.03.2024;14.07.09;Повтор!2024.03.05/"
        "14.07.09;{0A1B2C3D-0000-1111-2222-333344445555};\r\n");

    // A note is kept and the stamp follows it; the stored note never changes.
    p->ws.db().exec("UPDATE orderlist SET message='Срочно'");
    // Same day, later time: the one file is overwritten and only the stamp changes.
    p->clock.set(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 1)));
    p->ui.answers = {true};
    ASSERT_TRUE(ReSendOrderButtonClick(p->session, 7));
    EXPECT_EQ(rootFiles(".zak"), QStringList{"12345_05.03.2024.zak"});
    EXPECT_TRUE(
        text::decode(tree().read("12345_05.03.2024.zak")).contains(";18.00.01;Срочно Повтор!2024.03.05/18.00.01;"));
    EXPECT_EQ(p->column("SELECT status || '|' || message FROM orderlist"),
              QStringList{"Повтор!2024.03.05/18.00.01|Срочно"});
    // No copy of the file stays in the data directory.
    EXPECT_FALSE(QFile::exists(p->dir.file("12345_05.03.2024.zak")));
}

INSTANTIATE_TEST_SUITE_P(Both, OrderHistoryTest, ::testing::Values(Protocol::Sftp, Protocol::Ftp), ProtocolName);

// The rest needs no server: the FTP flavour of the fixture is enough.
class OrderHistoryLocalTest : public OrderHistoryTest {};

TEST_P(OrderHistoryLocalTest, ListOfAPeriodAndLinesOfAnOrder)
{
    sentOrder(8, "2024-03-04", "Срочно");
    sentOrder(9, "2024-02-28", QVariant());
    // Orders 7 (1 March) and 8 (4 March) fall within 1–5 March; order 9 (28 February) does not.
    // Order 7 comes first.
    const ResultRows list = ShowOrderList(p->ws.db(), QDate(2024, 3, 1), QDate(2024, 3, 5));
    EXPECT_EQ(list.columns, (QStringList{"№", "Дата", "Время", "Колво", "Сумма", "Статус", "ДопУсл", "guid"}));
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.value(0, "№").toInt(), 7);
    EXPECT_EQ(list.value(1, "ДопУсл").toString(), "Срочно");
    // A period whose start is after its end lists nothing.
    EXPECT_TRUE(ShowOrderList(p->ws.db(), QDate(2024, 3, 5), QDate(2024, 3, 1)).isEmpty());

    const ResultRows lines = OrderLinesOf(p->ws.db(), 8);
    EXPECT_EQ(lines.columns, (QStringList{"№", "Код", "Наименование", "Производитель", "Годен", "Цена", "Колво",
                                          "Сумма", "Остаток", "Фасовка", "Мин\\заказ"}));
    EXPECT_EQ(lines.rows.size(), 3);
    // Order 8's line quantities add up to 2 + 3 + 1 = 6.
    EXPECT_DOUBLE_EQ(lines.sum("Колво"), 6);
}

TEST_P(OrderHistoryLocalTest, ChangeMovesLinesBackAtTodaysPricesBesideTheCurrentOrder)
{
    // The current order already holds code 1 with 4 pieces.
    orderLine("1", 4, 420);
    p->ws.db().exec("UPDATE price SET price='110,00' WHERE code='1'");
    p->ws.db().exec("DELETE FROM price WHERE code='2'");
    p->ui.answers = {true};
    // Lines return at today's price. Code 1 gives 2 × 110,00 = 220.0 as a separate row beside the
    // existing one. Code 3 keeps 30.03. Code 2, no longer priced, is dropped with one message.
    // Order 7 leaves both history tables.
    ASSERT_TRUE(ChangeOrderButtonClick(p->ws.db(), p->ui, 7));
    EXPECT_EQ(p->column("SELECT code || '|' || quantity || '|' || summ FROM ordernow ORDER BY rowid"),
              (QStringList{"1|4|420.0", "1|2|220.0", "3|3|30.03"}));
    EXPECT_EQ(p->ui.messages.size(), 1);  // the line whose goods left the price list
    EXPECT_TRUE(p->ui.messages[0].contains("нет в прайс-листе"));
    EXPECT_EQ(p->column("SELECT count(*) FROM orderlist"), QStringList{"0"});
    EXPECT_EQ(p->column("SELECT count(*) FROM orders"), QStringList{"0"});

    sentOrder(8, "2024-03-01", QVariant());
    // Answering no leaves order 8 and its three lines in place.
    p->ui.answers = {false};
    EXPECT_FALSE(ChangeOrderButtonClick(p->ws.db(), p->ui, 8));
    EXPECT_EQ(p->column("SELECT count(*) FROM orders"), QStringList{"3"});
}

TEST_P(OrderHistoryLocalTest, DeleteAsksAndRemovesTheWholeOrder)
{
    sentOrder(8, "2024-03-01", QVariant());
    // The first delete is declined and returns false; the second is confirmed.
    p->ui.answers = {false, true};
    EXPECT_FALSE(DeleteOrderButtonClick(p->ws.db(), p->ui, 7));
    EXPECT_TRUE(DeleteOrderButtonClick(p->ws.db(), p->ui, 7));
    EXPECT_EQ(p->ui.questions.last(), "Текущий заказ будет безвозвратно удален! Продолжить?");
    // Only order 8 remains, in both tables.
    EXPECT_EQ(p->column("SELECT DISTINCT id FROM orders"), QStringList{"8"});
    EXPECT_EQ(p->column("SELECT id FROM orderlist"), QStringList{"8"});
}

INSTANTIATE_TEST_SUITE_P(Local, OrderHistoryLocalTest, ::testing::Values(Protocol::Ftp), ProtocolName);

}  // namespace
