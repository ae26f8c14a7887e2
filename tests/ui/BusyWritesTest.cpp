// While an operation writes on its own connection, the window's connection
// waits only briefly: every page that writes on a click is refused with a
// message (or quietly, where nothing was asked for) and the window goes on,
// keeping what was stored.
#include "WindowFixture.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "support/RecordingInteraction.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/orders/OrdersPage.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>

namespace {

// Each test opens the window over a database holding one sent order with one line, one price row
// and one announcement with Status 4, so every page has a row to act on.
class BusyWritesTest : public WindowFixture {
protected:
    void SetUp() override
    {
        writeConfig("");
        open();
        Database &db = ws->db();
        db.exec("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ, status, guid) VALUES "
                "(1, '2026-12-14', '10:00:00', 1, 10, 'Отправлено!', '{G}')");
        db.exec(
            "INSERT INTO orders (id, code, name, price, quantity, summ) VALUES (1, '1', 'Аспирин', '10,00', 1, 10)");
        db.exec("INSERT INTO price (code, name, price, pricebs) VALUES ('1', 'Аспирин', '11,00', 10)");
        db.exec("INSERT INTO announcement (id, Message, Data, Times, Topic, Manager, Status)"
                " VALUES (0, 'текст', '2026-12-02', '10:00', 'Первое', 'Менеджер', 4)");
        orders = window->findChild<OrdersPage *>();
        // The orders page and the invoices page get the recording interaction, so their questions
        // and errors are gathered in `ui`.
        orders->setup(db, ui, nullptr);
        window->findChild<InvoicesPage *>()->setInteraction(ui);
    }

    void showTab(int index) { find<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    QString stored(const char *sql) { return ws->db().scalar(QString::fromUtf8(sql)).toString(); }

    RecordingInteraction ui;
    OrdersPage *orders = nullptr;
};

}  // namespace

TEST_F(BusyWritesTest, AClickThatWritesWhileAnOperationHoldsTheDatabaseIsRefusedAndTheWindowGoesOn)
{
    const QString busy = QStringLiteral("База данных занята другой операцией. Повторите, когда она закончится.");
    struct Case {
        const char *name;
        std::function<void()> act;
        // When `unchanged` is null, the value stored before the click is what must remain.
        const char *query;  // what stays stored
        const char *unchanged;
        bool told;  // through the page's Interaction, or a message box of the window
    };
    const Case cases[] = {
        {"Изменить",
         [&] {
             showTab(1);
             find<QTableView>("ZakazyTableEh")->setCurrentIndex(orders->model()->index(0, 0));
             ui.answers = {true};
             find<QPushButton>("ChangeOrderButton")->click();
         },
         "SELECT count(*) || '/' || (SELECT count(*) FROM ordernow) FROM orderlist", "1/0", true},
        {"Удалить",
         [&] {
             showTab(1);
             find<QTableView>("ZakazyTableEh")->setCurrentIndex(orders->model()->index(0, 0));
             ui.answers = {true};
             find<QPushButton>("DeleteOrderButton")->click();
         },
         "SELECT count(*) FROM orders", "1", true},
        {"an unread announcement looked at",
         [&] {
             showTab(4);
             auto *grid = find<QTableView>("announcementGridEh");
             // The press on column 1 of the announcement row is the looking-at this case is named
             // for. It is expected to fail quietly, leaving Status at 4 with no message.
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(0, 1)).center());
         },
         "SELECT Status FROM announcement", "4", false},
        {"rounding of the invoice pricing", [&] { Q_EMIT find<QComboBox>("RoundTypeCombo")->activated(1); },
         "SELECT ifnull(rounding, '-') FROM config", nullptr, true},
        {"price type of the invoice pricing", [&] { Q_EMIT find<QComboBox>("PriceTypeCombo")->activated(1); },
         "SELECT ifnull(rprice, '-') FROM config", nullptr, true},
        {"price type of vital drugs", [&] { Q_EMIT find<QComboBox>("PriceTypeForJV")->activated(1); },
         "SELECT ifnull(jvtype, '-') FROM config", nullptr, true},
    };
    Database &db = ws->db();
    // The window's connection gives up on a held lock after 50 ms, so each refused click returns
    // quickly instead of waiting.
    db.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expectation is taken before the second connection exists.
        const QString before = c.unchanged ? QString::fromUtf8(c.unchanged) : stored(c.query);
        ui.errors.clear();
        boxes.texts.clear();
        // A second connection to the same file takes the write lock with BEGIN IMMEDIATE, so any
        // write the click attempts meets a busy database.
        Database operation(db.path(), QStringLiteral("operation-writer"));
        operation.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // An AppError escaping the click is recorded as a failure, but the loop goes on to the
        // remaining cases.
        try {
            c.act();
        } catch (const AppError &e) {
            ADD_FAILURE() << "left the click: " << e.message().toStdString();
        }
        // The lock is released before the checks, so the next case starts from an unlocked file.
        operation.exec(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(stored(c.query), before);
        const QStringList told = ui.errors + boxes.texts;
        // When `told` is set, exactly one busy message is expected, coming through either the
        // page's interaction or a window box; otherwise none at all.
        EXPECT_EQ(told, c.told ? QStringList{busy} : QStringList{});
    }
    boxes.texts.clear();
}
