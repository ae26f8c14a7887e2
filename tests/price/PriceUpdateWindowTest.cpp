#include "support/Pharmacy.h"
#include "support/PriceArchiveLines.h"
#include "support/MessageBoxCloser.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"
#include "support/WindowIdle.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A price archive of goods "Товар <code>", in the order given.
QByteArray priceArchive(const QList<int> &codes)
{
    QStringList lines;
    for (int code : codes)
        lines << PriceArchiveLine(QStringLiteral("Товар %1").arg(code), QString::number(code));
    return PriceArchiveOf(lines);
}

QList<int> codes(int from, int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list << from + i;
    return list;
}

// A settled pharmacy on an FTP server whose price archive the test sets.
struct UpdateFixture {
    FtpServer server;
    std::unique_ptr<Pharmacy> ws = std::make_unique<Pharmacy>();  // the settings and the client, as a session left them

    UpdateFixture()
    {
        ws->ftp(server, true);
        ws->settings().setInt(cfg::ConfigVesion, 1);  // a settled installation: its FTP choice stays
        ws->setClient(QStringLiteral("12345"));
        StockDistributor(server.tree(), QString());
    }
    void publish(const QList<int> &goods) { server.tree().write(QStringLiteral("Price2.abf"), priceArchive(goods)); }
};

bool update(MainWindow &window)
{
    auto *button = window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"));
    button->click();
    return WaitForWindowIdle(window) && button->isEnabled();
}

}  // namespace

TEST(PriceUpdateWindow, TheButtonLoadsTheDistributorsListIntoTheGrid)
{
    UpdateFixture f;
    f.publish(codes(100, 40));

    MainWindow window(f.ws->ws, f.ws->clock);
    window.show();
    EXPECT_EQ(window.findChild<QTableView *>(QStringLiteral("PriceTableEh"))->model()->rowCount(), 0);

    MessageBoxCloser boxes;
    EXPECT_TRUE(update(window));
    EXPECT_EQ(boxes.texts, QStringList{"Обмен с сервером завершен!"});
    EXPECT_EQ(window.findChild<QTableView *>(QStringLiteral("PriceTableEh"))->model()->rowCount(), 40);
    EXPECT_EQ(window.statusText(), QStringLiteral("Ваш прайс обновлен на 05.03.2024 14:07:09"));
    window.close();
}

// The new list shows whole, with the goods last ordered still current where
// the new goods before them have moved them.
TEST(PriceUpdateWindow, TheGridShowsTheNewListAndKeepsTheOrderedGoodsCurrent)
{
    UpdateFixture f;
    f.publish(codes(100, 40));
    MainWindow window(f.ws->ws, f.ws->clock);
    window.show();
    MessageBoxCloser boxes;
    ASSERT_TRUE(update(window));

    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("PriceTableEh"));
    grid->setCurrentIndex(grid->model()->index(30, 1));
    QTest::keyClick(grid, Qt::Key_Return);  // "Товар 130" into the order
    window.pricePage()->orderForm()->close();
    grid->setCurrentIndex(grid->model()->index(2, 1));

    f.publish(codes(200, 10) + codes(100, 40));
    ASSERT_TRUE(update(window));
    const auto code = [&](int row) { return grid->model()->index(row, 0).data().toString(); };
    EXPECT_EQ(grid->model()->rowCount(), 50);
    EXPECT_EQ(code(0), QStringLiteral("200"));
    EXPECT_EQ(grid->currentIndex().row(), 40);
    EXPECT_EQ(code(grid->currentIndex().row()), QStringLiteral("130"));
    window.close();
}
