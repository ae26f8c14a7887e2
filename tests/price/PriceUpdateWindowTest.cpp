#include "support/Pharmacy.h"
#include "price/PriceArchive.h"
#include "support/MessageBoxCloser.h"
#include "ui/window/MainWindow.h"
#include "support/WindowIdle.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

TEST(PriceUpdateWindow, TheButtonLoadsTheDistributorsListIntoTheGrid)
{
    FtpServer server;
    auto ws = std::make_unique<Pharmacy>();  // the settings and the client, as a session left them
    ws->ftp(server, true);
    ws->settings().setInt(cfg::ConfigVesion, 1);  // a settled installation: its FTP choice stays
    ws->setClient(QStringLiteral("12345"));
    StockDistributor(server.tree(), QString());
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringList{QStringLiteral("Товар %1").arg(i),
                             QString::number(100 + i),
                             "уп",
                             "01.01.2028",
                             "Фарм",
                             "10",
                             "12.50",
                             "10",
                             " ",
                             "False",
                             "0",
                             "1",
                             "D",
                             " ",
                             " ",
                             "4601234567890",
                             " "}
                     .join(';');
    server.tree().write(QStringLiteral("Price2.abf"),
                        price::DeflateBytes(text::encode(text::joinCrLf(lines), Encoding::Windows1251)));

    MainWindow window(ws->ws, ws->clock);
    window.show();
    EXPECT_EQ(window.findChild<QTableView *>(QStringLiteral("PriceTableEh"))->model()->rowCount(), 0);

    MessageBoxCloser boxes;
    auto *button = window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"));
    button->click();
    EXPECT_TRUE(WaitForWindowIdle(window));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(boxes.texts, QStringList{"Обмен с сервером завершен!"});
    EXPECT_EQ(window.findChild<QTableView *>(QStringLiteral("PriceTableEh"))->model()->rowCount(), 40);
    EXPECT_EQ(window.statusText(), QStringLiteral("Ваш прайс обновлен на 05.03.2024 14:07:09"));
    window.close();
}
