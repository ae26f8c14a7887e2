// The pharmacist's path: "Получить накладные" on the price page against a
// real FTP server, then the invoices tab lists what came.
#include "InvoiceText.h"
#include "support/Pharmacy.h"
#include "ui/WindowFixture.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/price/PricePage.h"
#include "support/WindowIdle.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Fixture that shares one FTP server across every test in the suite; the window itself comes from
// WindowFixture.
class InvoicesWindowTest : public WindowFixture {
protected:
    // The server is created once before the suite's first test and deleted after its last, so each
    // test has to clear the server's tree itself.
    static void SetUpTestSuite() { server = new FtpServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static FtpServer *server;
};

FtpServer *InvoicesWindowTest::server = nullptr;

TEST_F(InvoicesWindowTest, GetBillButtonFetchesAndTheTabListsThem)
{
    // Clears files left by earlier tests in the suite, so that only the invoice written below can
    // show up in the tab.
    server->tree().clear();
    StockDistributor(server->tree(), QString());
    // Far from expiry: a short one would add its finding to the final message.
    server->tree().write("Н-1.12345",
                         InvoiceFile({InvoiceLine("Д-1", "100").set(2, "14.12.2026").set(8, "01.06.2099"),
                                      InvoiceLine("Д-1", "200").set(2, "14.12.2026").set(8, "01.06.2099")}));
    open();
    ws->settings().setValues({{cfg::Sftp, "0"},
                              {cfg::DirectConnection, "1"},
                              {cfg::DirectFtpHost, "127.0.0.1"},
                              {cfg::DirectFtpPort, QString::number(server->port())},
                              {cfg::DirectLogin, FtpServer::user()},
                              {cfg::DirectPassword, FtpServer::password()}});
    // This registration code matches the ".12345" ending of the invoice file's name written above.
    ConfigRow(ws->db()).set({{"RegistrationCode", "12345"}});

    QPushButton *getBill = window->pricePage()->getBillButton();
    getBill->click();
    EXPECT_TRUE(WaitForWindowIdle(*window));
    EXPECT_EQ(boxes.texts, QStringList{"Обмен завершен"});
    // Cleared so that message boxes shown by later steps are not mixed with this one.
    boxes.texts.clear();
    EXPECT_TRUE(getBill->isEnabled());
    // A fetched invoice is taken off the server.
    EXPECT_FALSE(server->tree().exists("Н-1.12345"));

    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto *page = window->findChild<InvoicesPage *>();
    // The single file holds one document with two lines: the list shows one row, and the
    // double-click opens that document and shows its two lines.
    ASSERT_EQ(find<QTableView>("NakladnyeTableEh")->model()->rowCount(), 1);
    page->NakladnyeTableEhDblClick();
    EXPECT_EQ(page->CurrentInvoice(), "Д-1");
    EXPECT_EQ(find<QTableView>("NakladnyeTableEh")->model()->rowCount(), 2);
}

}  // namespace
