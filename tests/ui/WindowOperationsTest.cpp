// The window while one of its operations runs on a worker: the buttons that
// would start another wait, "Отмена" stops it, browsing the price list goes
// on, and closing asks first.
#include "support/Pharmacy.h"
#include "support/PriceArchiveLines.h"
#include "support/MessageBoxCloser.h"
#include "support/WindowIdle.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/orders/OrdersPage.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The buttons that each start an operation on the worker; expectIdle and the running test both
// walk this list, so a button missing from it is checked by neither.
const char *const kOperationButtons[] = {"PriceUpdateButton",  "GetBillButton",        "SendOrderButton",
                                         "GetRejectionButton", "ProgrammUpdateButton", "ConfigureClientButton",
                                         "ReSendOrderButton"};

// Works until stopped, passing a safe point every few milliseconds.
void untilStopped(OperationContext &c)
{
    // The loop never returns by itself: its only way out is the stop delivered through the context
    // at one of its calls, so every test that runs it must cancel it or close the window before
    // ending.
    c.ui.setStatus(QStringLiteral("Загрузка прайса"));
    for (;;) {
        c.ui.setProgress(100, 1);
        QThread::msleep(5);
    }
}

class WindowOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two rows, so the filter below can be seen narrowing the grid from 2 to 1 while the
        // worker is busy.
        p.ws.db().exec(QStringLiteral("INSERT INTO price (code, name, price, pricebs, \"limit\") VALUES "
                                      "('1', 'Аспирин', '12,50', 12.5, '0'), ('2', 'Бинт', '3,00', 3, '0')"));
        window = std::make_unique<MainWindow>(p.ws, p.clock);
        window->show();
    }
    template <typename T> T *find(const char *name) { return window->findChild<T *>(QString::fromLatin1(name)); }
    // The idle state is the reverse of the running one: every operation button enabled and the
    // stop button disabled.
    void expectIdle()
    {
        for (const char *name : kOperationButtons)
            EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;
        EXPECT_FALSE(find<QPushButton>("cancelOperationButton")->isEnabled());
    }

    Pharmacy p;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowOperationsTest, WhileAnOperationRunsOnlyItsStopAndBrowsingStayOpen)
{
    expectIdle();
    // Atomic because the worker writes it and the test thread reads it at the end.
    std::atomic<QThread *> worker{nullptr};
    ASSERT_TRUE(window->operations().run([&](OperationContext &c) {
        worker = QThread::currentThread();
        untilStopped(c);
    }));
    // While the first operation is busy a second run is refused: run returns false.
    EXPECT_FALSE(window->operations().run([](OperationContext &) {})) << "one operation at a time";
    for (const char *name : kOperationButtons)
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    auto *cancel = find<QPushButton>("cancelOperationButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    // Polled, since the status is set from the worker thread and may show only after run has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->statusText() == QStringLiteral("Загрузка прайса"); }));

    // The pharmacist goes on looking for goods.
    auto *grid = find<QTableView>("PriceTableEh");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // "бин" matches only 'Бинт' of the two rows from SetUp, so the count falling to 1 shows
    // filtering goes on during the operation.
    find<QLineEdit>("FiltrEdit")->setText(QStringLiteral("бин"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 1; }));

    grid->setFocus();
    // A real mouse click, with the focus put on the grid first, so the check below shows that
    // pressing the stop button leaves the keyboard where it was.
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(window->focusWidget(), grid) << "the click left the keyboard on the grid";
    // The operation body ran on a thread other than the test's, off the GUI thread.
    EXPECT_NE(worker.load(), QThread::currentThread());
    EXPECT_EQ(window->statusText(), QStringLiteral("Операция отменена"));
    expectIdle();
}

TEST_F(WindowOperationsTest, ClosingDuringAnOperationAsksThenStopsItAndCloses)
{
    ASSERT_TRUE(window->operations().run(untilStopped));
    {
        // This closer declines the question, so the close is refused: the window stays shown and
        // the operation keeps running.
        MessageBoxCloser no;
        window->close();
        EXPECT_EQ(no.texts, QStringList{"Идет обмен с сервером. Прервать его и закрыть программу?"});
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->operations().busy());

    // This closer accepts, so by the time close returns the operation has stopped and the window
    // is hidden.
    MessageBoxCloser yes(true);
    window->close();
    EXPECT_EQ(yes.texts, QStringList{"Идет обмен с сервером. Прервать его и закрыть программу?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->operations().busy());
}

// A price update that found a program update starts it from its
// continuation; closing during the first must not start the second.
TEST_F(WindowOperationsTest, ClosingDuringAnOperationStartsNoFollowUp)
{
    // Starts true, so the check passes only if the continuation ran and its own run call returned
    // false; sawClosing shows the continuation saw the window closing.
    bool followUpStarted = true;
    bool sawClosing = false;
    WindowOperations &ops = window->operations();
    ASSERT_TRUE(ops.run(untilStopped, [&](OperationOutcome) {
        sawClosing = ops.closing();
        followUpStarted = ops.run([](OperationContext &) {});
    }));
    MessageBoxCloser yes(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(sawClosing);
    EXPECT_FALSE(followUpStarted);
    EXPECT_FALSE(ops.busy());
}

class PriceUpdateCancelTest : public FtpSuite {};

TEST_F(PriceUpdateCancelTest, CancelEndsAPriceUpdateWithTheOldListIntact)
{
    // A 50000-line price archive on the server makes the update long enough for the stop to land
    // in the middle of it.
    server->tree().clear();
    StockDistributor(server->tree(), QString());
    QStringList lines;
    for (int i = 0; i < 50000; ++i)
        lines << PriceArchiveLine(QStringLiteral("Товар %1").arg(i), QString::number(100 + i));
    server->tree().write(QStringLiteral("Price2.abf"), PriceArchiveOf(lines));
    Pharmacy p;
    p.ftp(*server, true);
    p.settings().setInt(cfg::ConfigVesion, 1);
    p.setClient(QStringLiteral("12345"));
    p.ws.db().exec(QStringLiteral("INSERT INTO price (code, name, price, pricebs, \"limit\") "
                                  "VALUES ('1', 'Аспирин', '12,50', 12.5, '0')"));
    MainWindow window(p.ws, p.clock);
    window.show();
    auto *bar = window.findChild<QProgressBar *>(QStringLiteral("OperationProgress"));
    auto *cancel = window.findChild<QPushButton *>(QStringLiteral("cancelOperationButton"));
    // "Отмена" as soon as the work shows its first progress.
    QObject::connect(bar, &QProgressBar::valueChanged, cancel, [cancel](int value) {
        if (value > 0 && cancel->isEnabled())
            cancel->click();
    });
    MessageBoxCloser boxes;
    window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"))->click();
    ASSERT_TRUE(WaitForWindowIdle(window));
    // A cancelled update shows no message box; only the status line reports it.
    EXPECT_EQ(boxes.texts, QStringList()) << "a stop is no error";
    EXPECT_EQ(window.statusText(), QStringLiteral("Операция отменена"));
    // Both the table and the grid still hold just the row inserted before the update.
    EXPECT_EQ(p.column(QStringLiteral("SELECT name FROM price")), QStringList{"Аспирин"});
    EXPECT_EQ(window.findChild<QTableView *>(QStringLiteral("PriceTableEh"))->model()->rowCount(), 1);
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"))->isEnabled());
    window.close();
}

}  // namespace

TEST_F(WindowOperationsTest, ResendingASentOrderAsksFromTheWorkerAndNoLeavesItAsItWas)
{
    // Dated by the pharmacy's fixed clock and already marked sent, so ShowOrderList lists it and
    // resending it needs the confirmation below.
    p.ws.db().exec(QStringLiteral("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ, status, guid) "
                                  "VALUES (1, :d, '10:00:00', 1, 12.5, 'Отправлено!', '{G}')"),
                   {{QStringLiteral("d"), p.clock.now().date().toString(Qt::ISODate)}});
    auto *orders = window->findChild<OrdersPage *>();
    orders->ShowOrderList();
    ASSERT_EQ(orders->model()->rowCount(), 1);
    orders->grid()->setCurrentIndex(orders->model()->index(0, 0));
    MessageBoxCloser no;
    find<QPushButton>("ReSendOrderButton")->click();
    // The question is put from the worker after the click has returned, so the test waits for it
    // before waiting for the window to go idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !no.texts.isEmpty(); }));
    ASSERT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(no.texts, QStringList{"Вы действительно хотите повторно отправить текущий заказ?"});
    QSqlQuery q = p.ws.db().exec(QStringLiteral("SELECT status FROM orderlist WHERE id = 1"));
    ASSERT_TRUE(q.next());
    // Declining leaves the order's status as it was.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Отправлено!"));
    expectIdle();
}
