/*
 * Follows the path a new user takes in the demo. DemoDistributor starts a local FTP server, fills
 * its tree with the demo sources, a signed update module and generated invoices, and prepares a
 * client data directory through the client program. The first test drives MainWindow: price
 * update, a quantity into the current order, sending it, fetching invoices, opening one and
 * pricing its lines, checking message texts, the file sent and the grid contents. The second
 * starts an update from the service page or from a version the server offers, and checks the
 * questions, that the window closes, that the module ran and the settings written on closing.
 */
#include "support/TestServers.h"
#include "core/Clock.h"
#include "core/TextCodec.h"
#include "settings/IniFile.h"
#include "startup/Workspace.h"
#include "support/ClientProgram.h"
#include "support/MessageBoxCloser.h"
#include "support/TempDataDir.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/service/ServicePage.h"
#include "ui/window/MainWindow.h"
#include "update/UpdateQuestion.h"
#include "support/WindowIdle.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What scripts/demo-distributor/run.sh does before the window opens.
class DemoDistributor {
public:
    // Both the price list and the generated invoices use this count, and the first test expects
    // this many price rows.
    static constexpr int PriceLines = 3000;

    DemoDistributor()
    {
        DemoPharmacy demo;
        demo.sourceTree = QStringLiteral(VELDANA_DEMO_TREE);
        // Demo files go into the FTP server's tree, given as paths relative to its root.
        demo.write = [this](const QString &relative, const QByteArray &bytes) { server.tree().write(relative, bytes); };
        demo.mkdir = [this](const QString &relative) { server.tree().mkdir(relative); };
        demo.priceLines = PriceLines;
        // Points the client at the local server: plain FTP, direct connection, its port and its
        // credentials.
        demo.servers = QStringList{QStringLiteral("SFTP=0"),
                                   QStringLiteral("DirectConnection=1"),
                                   QStringLiteral("DirectFtpHost=127.0.0.1"),
                                   QStringLiteral("DirectFtpPort=%1").arg(server.port()),
                                   QStringLiteral("DirectLogin=") + FtpServer::user(),
                                   QStringLiteral("DirectPassword=") + FtpServer::password()};
        PrepareDemoPharmacy(client, demo);
        // The demo update module, signed with the demo key; its public key goes into the settings.
        const QString module = server.tree().path(QStringLiteral("update.sh"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELDANA_DEMO_TREE "/../update/update.sh"), module));
        // update-sign prints the key after an '='; section with only a start keeps everything
        // after the first '=', so a key containing '=' stays whole.
        const QString updateKey = client
                                      .runOk({QStringLiteral("update-sign"),
                                              QStringLiteral(VELDANA_DEMO_TREE "/../update/demo-signing.key"), module})
                                      .out.trimmed()
                                      .section(QLatin1Char('='), 1);
        client.runOk({QStringLiteral("servers"), QStringLiteral("UpdateModule=update.sh"),
                      QStringLiteral("UpdatePublicKey=") + updateKey});
        // Invoices of goods from that list, from the contractors file's suppliers.
        QStringList suppliers;
        // Supplier names are the first tab-separated field of each non-empty line of the
        // contractors file.
        for (const QByteArray &line : readSource(QStringLiteral("Contractors.abf")).split('\n'))
            if (!line.isEmpty())
                suppliers << QString::fromUtf8(line).section(QLatin1Char('\t'), 0, 0);
        // The ninth ';'-separated field (index 8) of the client's ini file.
        const QString filial =
            QString::fromUtf8(readSource(QStringLiteral("DEMO01_1.ini"))).section(QLatin1Char(';'), 8, 8);
        // Writes invoices for client DEMO01_1 into the server root, drawn from the same number of
        // price lines.
        client.runOk({QStringLiteral("demo-invoices"), QStringLiteral("--out"), server.tree().root(),
                      QStringLiteral("--for"), QStringLiteral("DEMO01_1"), QStringLiteral("--suppliers"),
                      suppliers.join(QLatin1Char(',')), QStringLiteral("--filial"), filial, QStringLiteral("--lines"),
                      QString::number(PriceLines)});
    }

    static QByteArray readSource(const QString &name)
    {
        QFile f(QStringLiteral(VELDANA_DEMO_TREE "/") + name);
        // A missing file reads as empty, which leaves the supplier list empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Sent orders appear as *.zak files in the server root.
    QStringList orderFiles() { return QDir(server.tree().root()).entryList({QStringLiteral("*.zak")}, QDir::Files); }

    FtpServer server;
    TempDataDir data;
    // Declared after data because its initializer reads data.path(); declaration order fixes
    // construction order.
    ClientProgram client{QStringLiteral(VELDANA_CLIENT_BINARY), data.path()};
};

TEST(ReadmePath, FirstStartUpdatesThePriceSendsAnOrderAndFetchesInvoices)
{
    DemoDistributor demo;
    // The window starts the way main() starts it, on the prepared directory.
    Workspace ws(demo.data.path());
    SystemClock clock;
    MainWindow window(ws, clock);
    window.show();
    auto *priceGrid = window.findChild<QTableView *>(QStringLiteral("PriceTableEh"));
    ASSERT_NE(priceGrid, nullptr);

    {
        // Collects the text of each message box shown in this block.
        MessageBoxCloser boxes;
        window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"))->click();
        EXPECT_TRUE(WaitForWindowIdle(window));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Обмен с сервером завершен!")});
    }
    // Every generated price line reached the grid.
    EXPECT_EQ(priceGrid->model()->rowCount(), DemoDistributor::PriceLines);

    // Goods into the current order, a quantity typed in the order window.
    priceGrid->setCurrentIndex(priceGrid->model()->index(5, 1));
    const QRect cell = priceGrid->visualRect(priceGrid->currentIndex());
    QTest::mouseClick(priceGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(priceGrid->viewport(), Qt::LeftButton, {}, cell.center());
    auto *orderGrid = window.findChild<QTableView *>(QStringLiteral("ZakazNowEh"));
    ASSERT_NE(orderGrid, nullptr);
    ASSERT_TRUE(orderGrid->isVisible());
    QTest::keyClick(orderGrid, Qt::Key_3);
    QTest::keyClick(orderGrid, Qt::Key_Escape);
    // Lets the events queued by the key clicks run before the order is sent.
    QApplication::processEvents();

    {
        // With true the confirmation is answered so that the order goes out, as the file expected
        // on the server shows.
        MessageBoxCloser boxes(true);
        window.findChild<QPushButton *>(QStringLiteral("SendOrderButton"))->click();
        EXPECT_TRUE(WaitForWindowIdle(window));
        EXPECT_TRUE(boxes.texts.contains(QStringLiteral("Текущий заказ будет отправлен! Продолжить?")))
            << boxes.texts.join('|').toStdString();
    }
    const QStringList sent = demo.orderFiles();
    ASSERT_EQ(sent.size(), 1);
    // The file name starts with the client's code.
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("DEMO01_1"))) << sent[0].toStdString();
    // One goods line: code, price, the quantity typed.
    const QString order = text::decode(demo.server.tree().read(sent[0]), Encoding::Windows1251);
    const QStringList lines = order.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].section(QLatin1Char(';'), 2, 2), QStringLiteral("3")) << order.toStdString();

    // The distributor's invoices: fetched, listed on their tab, one opened.
    {
        MessageBoxCloser boxes;
        window.findChild<QPushButton *>(QStringLiteral("GetBillButton"))->click();
        EXPECT_TRUE(WaitForWindowIdle(window));
        // The demo's second invoice carries findings of the invoice check.
        EXPECT_TRUE(
            boxes.texts.contains(QStringLiteral("Обмен завершен\n\nПроверка накладных:\nВФ-01517: цена "
                                                "производителя выше реестровой — 1, короткий срок годности — 1")))
            << boxes.texts.join('|').toStdString();
    }
    // Tab index 2 holds the invoice list, which shows the three demo invoices.
    window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    auto *invoiceGrid = window.findChild<QTableView *>(QStringLiteral("NakladnyeTableEh"));
    ASSERT_NE(invoiceGrid, nullptr);
    ASSERT_EQ(invoiceGrid->model()->rowCount(), 3);
    auto *invoices = window.findChild<InvoicesPage *>();
    // The 31-line invoice, by its number in whichever column shows it.
    for (int column = 0; column < invoiceGrid->model()->columnCount(); ++column)
        for (int row = 0; row < 3; ++row)
            if (invoiceGrid->model()->index(row, column).data().toString() == QStringLiteral("ВФ-01482"))
                invoiceGrid->setCurrentIndex(invoiceGrid->model()->index(row, column));
    // Return opens the current invoice in lines mode, which lists its 31 lines.
    QTest::keyClick(invoiceGrid, Qt::Key_Return);
    ASSERT_TRUE(invoices->LinesMode());
    EXPECT_EQ(invoiceGrid->model()->rowCount(), 31);

    // "Расценить": every line gets a retail price above what it cost.
    {
        MessageBoxCloser boxes;
        window.findChild<QPushButton *>(QStringLiteral("MarginButton"))->click();
        EXPECT_TRUE(WaitForWindowIdle(window));
        // Pricing raises no message box; its result shows in the status text.
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    }
    EXPECT_TRUE(window.statusText().startsWith(QStringLiteral("Накладная ВФ-01482 расценена, строк: 31")))
        << window.statusText().toStdString();
    const ResultRows &priced = invoices->model()->rows();
    // Each line's retail column must exceed its cost-with-tax column.
    for (int row = 0; row < priced.rows.size(); ++row)
        EXPECT_GT(priced.value(row, QStringLiteral("Розница")).toDouble(),
                  priced.value(row, QStringLiteral("ЦенаСНДС")).toDouble())
            << priced.value(row, QStringLiteral("Наименование")).toString().toStdString();
    window.close();
}

// "Обновление" on "Сервис", or Yes to the price update's version question:
// the demo's signed update module runs and the client ends.
TEST(ReadmePath, UpdateHandsOverToTheSignedDemoModuleAndEndsTheClient)
{
    // Asked in both ways, after the way's own first question.
    const QString moduleQuestion = QStringLiteral("Требуется обновление Модуля обновлений. Обновить?");
    const struct {
        const char *what;
        bool viaPriceUpdate;
        QStringList questions;
    } ways[] = {
        // The button says first that the window will close.
        {"service page", false, {update::ProgramUpdateQuestion(), moduleQuestion}},
        {"price update",
         true,
         {QStringLiteral("Вам необходимо обновить программу для продолжения работы, это может занять несколько минут"),
          moduleQuestion}},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        DemoDistributor demo;
        if (way.viaPriceUpdate) {
            // An update marker and a version file on the server make the price update offer an
            // update, as the expected questions show.
            demo.server.tree().write(QStringLiteral("update"), "");
            demo.server.tree().write(QStringLiteral("version"), "1.9.46\r\n");
        }
        {
            Workspace ws(demo.data.path());
            SystemClock clock;
            MainWindow window(ws, clock);
            window.show();
            // Font size 11 set before closing; it must be read back from Config.ini below.
            window.servicePage()->fontSize()->setValue(11);
            // Answers each question, so the update goes ahead.
            MessageBoxCloser boxes(true);
            if (way.viaPriceUpdate) {
                window.findChild<QCheckBox *>(QStringLiteral("UpdateCheck"))->setChecked(true);
                window.findChild<QPushButton *>(QStringLiteral("PriceUpdateButton"))->click();
                EXPECT_TRUE(WaitForWindowIdle(window));
                EXPECT_TRUE(WaitForWindowIdle(window));
            } else {
                // Tab index 5 is the service page, where the update button must be visible.
                window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(5);
                auto *update = window.findChild<QPushButton *>(QStringLiteral("ProgrammUpdateButton"));
                ASSERT_NE(update, nullptr);
                ASSERT_TRUE(update->isVisible());
                update->click();
                EXPECT_TRUE(WaitForWindowIdle(window));
            }
            // The questions arrive in exactly this order.
            EXPECT_EQ(boxes.texts, way.questions);
            // The hidden window shows the client has ended.
            EXPECT_FALSE(window.isVisible());
        }
        // The module ran in the data directory; the window wrote its settings
        // as it closed; the database changes wait for the next start.
        QString ran;
        // The module runs apart from the window, so its log is polled every 20 ms for up to 20
        // seconds.
        for (QDeadlineTimer deadline(20000); ran.isEmpty() && !deadline.hasExpired(); QTest::qWait(20))
            ran = QString::fromUtf8(demo.data.read(QStringLiteral("update-demo.log")));
        EXPECT_TRUE(ran.contains(QStringLiteral("модуль обновления запущен в ") + demo.data.path()))
            << ran.toStdString();
        // Written as the window closed: the font size set above and both DataBase flags at 1.
        IniFile ini(demo.data.file(QStringLiteral("Config.ini")));
        EXPECT_EQ(ini.value(QStringLiteral("Font"), QStringLiteral("FontSize")),
                  std::optional<QString>(QStringLiteral("11")));
        EXPECT_EQ(ini.value(QStringLiteral("DataBase"), QStringLiteral("ModifyPrice")),
                  std::optional<QString>(QStringLiteral("1")));
        EXPECT_EQ(ini.value(QStringLiteral("DataBase"), QStringLiteral("ModifyAnnouncement")),
                  std::optional<QString>(QStringLiteral("1")));
    }
}

}  // namespace
