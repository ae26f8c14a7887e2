/*
 * Drives the orders and rejections pages of the main window through their widgets and checks
 * models, footers, button states and tables against a database seeded in SetUp. Each test picks a
 * tab with showTab, selects grid rows, then clicks buttons or sends keys. RecordingInteraction
 * supplies the answers queued in ui.answers and records each question asked in ui.questions.
 * Database effects are read back with column. The poller test emits StatusPoller signals directly
 * and hands a file to PollerInbox to see what reaches the window.
 */
#include "core/TextCodec.h"
#include "db/Database.h"
#include "poller/PollerInbox.h"
#include "poller/StatusPoller.h"
#include "rejections/RejectionImport.h"
#include "support/RecordingInteraction.h"
#include "ui/common/DocumentPreview.h"
#include "ui/WindowFixture.h"
#include "ui/common/GridFooter.h"
#include "ui/common/PeriodFilter.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/orders/OrdersPage.h"
#include "ui/orders/RejectionsPage.h"
#include "ui/price/PricePage.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

namespace {

class OrdersUiTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The seeded orders are dated 2024-03-04, one day before this clock time.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 5)));
        open();
        Database &db = ws->db();
        // Two sent orders, ids 1 and 2, each with Аспирин 10,00 and Бинт 8,50, one of each. Their
        // lines sum to 10 + 8,50 = 18,50, matching orderlist's summ 18.5, and the two orders'
        // quantity 2 each gives the list footer total 4.
        for (int id : {1, 2}) {
            // The :t binding gives "11:00:00" for id 1 and "12:00:00" for id 2.
            db.exec("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ, status, guid) VALUES "
                    "(:id, '2024-03-04', :t, 2, 18.5, 'Отправлено!', '{G}')",
                    {{"id", id}, {"t", QString("1%1:00:00").arg(id)}});
            db.exec("INSERT INTO orders (id, code, name, price, quantity, summ) VALUES (:id, '1', 'Аспирин', '10,00', "
                    "1, 10)",
                    {{"id", id}});
            db.exec(
                "INSERT INTO orders (id, code, name, price, quantity, summ) VALUES (:id, '2', 'Бинт', '8,50', 1, 8.5)",
                {{"id", id}});
        }
        // Current prices differ from the stored line prices (11,00 against 10,00, 9,00 against
        // 8,50), which lets the change test tell which price a moved-back line takes.
        db.exec("INSERT INTO price (code, name, price, pricebs) VALUES ('1', 'Аспирин', '11,00', 10)");
        db.exec("INSERT INTO price (code, name, price, pricebs) VALUES ('2', 'Бинт', '9,00', 8)");
        orders = window->findChild<OrdersPage *>();
        rejections = window->findChild<RejectionsPage *>();
        orders->setup(db, ui, nullptr);
        rejections->setup(db, ui);
    }
    // Going by the tests here, index 1 is the orders history and index 3 the rejections.
    void showTab(int index) { find<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    // Runs sql and returns the first column of every row as text.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = ws->db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // processEvents lets the work started by the key run through the event loop before the test
    // checks its result.
    void key(QWidget *w, Qt::Key k)
    {
        QTest::keyClick(w, k);
        QApplication::processEvents();
    }

    RecordingInteraction ui;
    OrdersPage *orders = nullptr;
    RejectionsPage *rejections = nullptr;
};

TEST_F(OrdersUiTest, HistoryListLinesViewAndBack)
{
    showTab(1);
    QTableView *grid = find<QTableView>("ZakazyTableEh");
    // Both seeded orders are listed; guid stays in the model but its grid column is hidden.
    ASSERT_EQ(orders->model()->rowCount(), 2);
    EXPECT_TRUE(grid->isColumnHidden(orders->model()->rows().column("guid")));
    EXPECT_EQ(orders->footer()->text(orders->model()->rows().column("Дата")), "Итого:");
    // Колво totals 2 + 2 = 4 over the two orders, and the Дата column carries the Итого: label.
    EXPECT_EQ(orders->footer()->text(orders->model()->rows().column("Колво")), "4");
    // OrderDate stored as 2024-03-04 is shown in dd.MM.yyyy form.
    EXPECT_EQ(orders->model()->index(0, 1).data().toString(), "04.03.2024");

    grid->setCurrentIndex(orders->model()->index(1, 0));
    // Return opens the current order's lines. The row count stays 2 because the order has two
    // lines, and Сумма totals 10 + 8,50 = 18,50 in comma-decimal form.
    key(grid, Qt::Key_Return);
    ASSERT_TRUE(orders->linesMode());
    EXPECT_EQ(orders->model()->rowCount(), 2);
    EXPECT_EQ(orders->footer()->text(orders->model()->rows().column("Наименование")), "Итого:");
    EXPECT_EQ(orders->footer()->text(orders->model()->rows().column("Сумма")), "18,50");
    EXPECT_TRUE(grid->isColumnHidden(orders->model()->rows().column("№")));
    // Escape goes back to the order list.
    key(grid, Qt::Key_Escape);
    EXPECT_FALSE(orders->linesMode());
    EXPECT_EQ(orders->model()->rowCount(), 2);

    // A start after the end lists nothing.
    orders->period()->start()->setDate(QDate(2024, 3, 5));
    orders->period()->end()->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(orders->model()->rowCount(), 0);
}

// "Печать" prints the selected sent order, from the list or its lines, and
// is not offered without one.
TEST_F(OrdersUiTest, PrintIsOfferedForTheSelectedSentOrder)
{
    showTab(1);
    QTableView *grid = find<QTableView>("ZakazyTableEh");
    QPushButton *print = find<QPushButton>("PrintOrderButton");
    // With no current row the print button is disabled.
    grid->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(print->isEnabled());

    QStringList texts;
    // The preview is looked for as the active modal widget, so click() does not return while it is
    // open. This timer, started before the click, polls every 10 ms, copies the texts of the
    // preview's first page and rejects it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<DocumentPreview *>(QApplication::activeModalWidget())) {
            for (const documents::ReportObject &o : preview->document().pages.value(0).objects)
                texts << o.text;
            preview->reject();
        }
    });
    closer.start();
    grid->setCurrentIndex(orders->model()->index(1, 1));
    ASSERT_TRUE(print->isEnabled());
    print->click();
    // The heading carries the order date in dd.MM.yyyy form.
    EXPECT_TRUE(texts.contains("Заявка от 04.03.2024")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Бинт"));

    // In the lines view a selected line keeps printing enabled. Narrowing the period so that
    // nothing is listed leaves no selection and disables it.
    orders->ZakazyTableEhDblClick();
    grid->setCurrentIndex(orders->model()->index(1, 1));
    EXPECT_TRUE(print->isEnabled());
    orders->period()->start()->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(orders->model()->rowCount(), 0);
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(OrdersUiTest, DeleteFromTheLinesViewDeletesTheWholeOrder)
{
    showTab(1);
    QTableView *grid = find<QTableView>("ZakazyTableEh");
    // Row 0 is order 1, since only id 2 remains afterwards.
    grid->setCurrentIndex(orders->model()->index(0, 0));
    orders->ZakazyTableEhDblClick();
    // Any line of the opened order is current. A single confirmation answered yes removes the
    // order with all its lines.
    grid->setCurrentIndex(orders->model()->index(1, 0));
    ui.answers = {true};
    find<QPushButton>("DeleteOrderButton")->click();
    EXPECT_EQ(ui.questions, QStringList{"Текущий заказ будет безвозвратно удален! Продолжить?"});
    EXPECT_EQ(column("SELECT DISTINCT id FROM orders"), QStringList{"2"});
    EXPECT_EQ(column("SELECT id FROM orderlist"), QStringList{"2"});
    EXPECT_FALSE(orders->linesMode());
    // The page is back in list mode with order 2 only.
    EXPECT_EQ(orders->model()->rowCount(), 1);
}

TEST_F(OrdersUiTest, ChangeWithACodeAlreadyInTheOrderGivesTwoLines)
{
    // An ordernow line for code 1 already exists, so moving order 1 back must append rather than
    // merge.
    ws->db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES ('1', 3, 33)");
    showTab(1);
    find<QTableView>("ZakazyTableEh")->setCurrentIndex(orders->model()->index(0, 0));
    // The window opens the order form on this signal; here it is only counted.
    QObject::disconnect(orders, &OrdersPage::orderMovedBack, nullptr, nullptr);
    QSignalSpy moved(orders, &OrdersPage::orderMovedBack);
    ui.answers = {true};
    find<QPushButton>("ChangeOrderButton")->click();
    EXPECT_EQ(moved.count(), 1);
    // Moved lines follow the existing one and take the current price: 1 × 11,00 = 11.0 and 1 ×
    // 9,00 = 9.0, not the stored 10,00 and 8,50. The existing 1|3|33 line is unchanged.
    EXPECT_EQ(column("SELECT code || '|' || quantity || '|' || summ FROM ordernow ORDER BY rowid"),
              (QStringList{"1|3|33.0", "1|1|11.0", "2|1|9.0"}));
    // Order 1 is removed from orderlist once it is moved back.
    EXPECT_EQ(column("SELECT id FROM orderlist"), QStringList{"2"});
}

TEST_F(OrdersUiTest, RejectionsTabListsADocumentOnceAndItsItemsAsStored)
{
    // One tab-separated rejection line. The file holds it twice, the second time with Бинт, in
    // Windows-1251, and is imported twice, so four items are stored under one document.
    const QString line = "Д-17\t101\t04.03.2024\tАнальгин\tФарм\tС12\t12.50\t2\t5\r\n";
    dir.write("От1.12345", text::encode(line + QString(line).replace("Анальгин", "Бинт"), Encoding::Windows1251));
    rejections::ImportRejectionFile(ws->db(), dir.file("От1.12345"), ui);
    rejections::ImportRejectionFile(ws->db(), dir.file("От1.12345"), ui);

    window->pricePage()->rejectionsNotice()->setText("У Вас есть отказы по заказам!");
    showTab(3);
    // Opening the rejections tab clears the notice on the price page.
    EXPECT_TRUE(window->pricePage()->rejectionsNotice()->text().isEmpty());
    ASSERT_EQ(rejections->model()->rowCount(), 1);
    EXPECT_EQ(rejections->model()->headerData(0, Qt::Horizontal).toString(), "Документ");

    QTableView *grid = find<QTableView>("RejectionTableEh");
    grid->setCurrentIndex(rejections->model()->index(0, 0));
    rejections->RejectionTableEhDblClick();
    ASSERT_TRUE(rejections->itemMode());
    EXPECT_EQ(rejections->model()->rowCount(), 4);
    EXPECT_EQ(rejections->model()->headerData(3, Qt::Horizontal).toString(), "Наименование товара");
    EXPECT_EQ(rejections->model()->index(0, 3).data().toString(), "Анальгин");
    // Column 10 shows 25, which equals 12.50 × 2 from the line.
    EXPECT_EQ(rejections->model()->index(0, 10).data().toString(), "25");
    EXPECT_TRUE(grid->isColumnHidden(9));  // the supplier

    // Back returns to the list, which still shows the one document.
    find<QPushButton>("RejectBackButton")->click();
    EXPECT_EQ(rejections->model()->rowCount(), 1);
    // A period without the document's date lists nothing.
    rejections->period()->start()->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(rejections->model()->rowCount(), 0);
}

// The window only listens to the poller: its notices set Label12 and the
// title, and what its inbox stores shows on the rejections page at once.
TEST_F(OrdersUiTest, ThePollersNoticesReachTheWindow)
{
    auto *poller = window->findChild<StatusPoller *>();
    auto *inbox = window->findChild<PollerInbox *>();
    ASSERT_TRUE(poller && inbox);
    Q_EMIT poller->rejectionsFound();
    EXPECT_EQ(window->pricePage()->rejectionsNotice()->text(), "У Вас есть отказы по заказам!");
    const QString title = window->windowTitle();
    // Offering the same version twice appends the suffix to the title only once.
    Q_EMIT poller->versionOffered("1.9.44");
    Q_EMIT poller->versionOffered("1.9.44");
    EXPECT_EQ(window->windowTitle(), title + " возможно обновление до 1.9.44");

    showTab(3);
    EXPECT_EQ(rejections->model()->rowCount(), 0);
    QDir().mkpath(dir.file("poller"));
    dir.write("poller/От1.12345",
              text::encode("Д-17\t101\t04.03.2024\tАнальгин\tФарм\tС12\t12.50\t2\t5\r\n", Encoding::Windows1251));
    // handOver stores the rejection, the open page lists it without a refresh call, and the file
    // is removed.
    inbox->handOver(dir.file("poller/От1.12345"));
    EXPECT_EQ(rejections->model()->rowCount(), 1);
    EXPECT_FALSE(QFile::exists(dir.file("poller/От1.12345")));
}

}  // namespace
