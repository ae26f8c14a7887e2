// How the window's exchange operations end, run from their buttons against a
// real FTP server: successful or not, the button is enabled again, the
// progress bar is empty (at 0, no busy animation, no "0%"), the status line shows the
// operation's final text or nothing, and no work file stays behind.
#include "support/Pharmacy.h"
#include "support/PriceArchiveLines.h"
#include "support/MessageBoxCloser.h"
#include "ui/window/MainWindow.h"
#include "support/WindowIdle.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A one-line price archive built by the support helpers. Cases put it on the server either whole
// or cut to its first 20 bytes.
QByteArray priceArchive()
{
    return PriceArchiveOf({PriceArchiveLine(QStringLiteral("Аспирин"), QStringLiteral("1"))});
}

// What a data directory holds for good; anything else is a work file left over.
QStringList leftoverFiles(const QString &dataDir)
{
    // Hidden entries are listed too, so a work file with a leading dot is also reported. Any
    // subdirectory not named here counts as left over as well.
    const QStringList lasting{"Config.ini", "base.abs",       "base.abs-wal", "base.abs-shm", "Log.txt",
                              "ftp.log",    "sftp_host_keys", "poller",       "received",     "veldana_mutex.lock"};
    QStringList left;
    for (const QString &name : QDir(dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!lasting.contains(name))
            left << name;
    return left;
}

// Each case below builds its own pharmacy against the suite's FTP server.
class OperationEndTest : public FtpSuite {};

TEST_F(OperationEndTest, EveryOperationEndsWithAnEmptyBarItsFinalTextAndNoWorkFile)
{
    using Stock = std::function<void(DistributorTree &, Pharmacy &)>;
    const Stock nothing = [](DistributorTree &, Pharmacy &) {};
    // Returns a stock step that puts one price row and one order line for it into the pharmacy's
    // database. The quantity is spliced into the SQL as written, so "NULL" yields an order line
    // without a quantity.
    auto orderLine = [](const char *quantity) {
        return [quantity](DistributorTree &, Pharmacy &p) {
            p.ws.db().exec(QStringLiteral("INSERT INTO price (code, name, price, pricebs, \"limit\") "
                                          "VALUES ('1', 'Аспирин', '12,50', 12.5, '0')"));
            p.ws.db().exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES ('1', %1, 25)")
                               .arg(QString::fromLatin1(quantity)));
        };
    };
    // finalStatus is the status line expected after the operation ends. Only the successful price
    // update leaves text, which carries the clock time 05.03.2024 9:07:09 set below; every failure
    // case expects an empty line.
    const struct {
        const char *what;
        const char *button;
        Stock stock;
        const char *finalStatus;
    } cases[] = {
        {"price update", "PriceUpdateButton",
         [](DistributorTree &t, Pharmacy &) { t.write(QStringLiteral("Price2.abf"), priceArchive()); },
         "Ваш прайс обновлен на 05.03.2024 9:07:09"},
        {"price update without an archive on the server", "PriceUpdateButton", nothing, ""},
        {"price update from a broken archive", "PriceUpdateButton",
         [](DistributorTree &t, Pharmacy &) { t.write(QStringLiteral("Price2.abf"), priceArchive().left(20)); }, ""},
        {"order sending", "SendOrderButton", orderLine("2"), ""},
        {"order sending with a line without quantity", "SendOrderButton", orderLine("NULL"), ""},
        {"rejections", "GetRejectionButton",
         [](DistributorTree &t, Pharmacy &) {
             t.write(QStringLiteral("rejections/От1.12345"),
                     text::encode(QStringLiteral("Д-1\t11\t04.03.2024\tАнальгин\tФарм\tС1\t10.00\t1\t2\r\n"),
                                  Encoding::Windows1251));
         },
         ""},
        {"rejections from a server that refuses the login", "GetRejectionButton",
         [](DistributorTree &, Pharmacy &p) { p.settings().setText(cfg::DirectPassword, QStringLiteral("wrong")); },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The server tree is rebuilt for every case, so files from an earlier case cannot reach
        // the next one.
        server->tree().clear();
        StockDistributor(server->tree(), QString());
        server->tree().mkdir(QStringLiteral("rejections"));
        server->tree().mkdir(QStringLiteral("ClientUpdates"));
        Pharmacy p;
        p.ftp(*server, true);
        p.settings().setInt(cfg::ConfigVesion, 1);  // a settled installation: its FTP choice stays
        p.setClient(QStringLiteral("12345"));
        // The fixed clock is the source of the time the successful price update reports.
        p.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 9)));
        // The stock step runs after the setup so it can change settings, as the wrong password
        // case does.
        c.stock(server->tree(), p);

        MainWindow window(p.ws, p.clock);
        window.show();
        auto *button = window.findChild<QPushButton *>(QString::fromLatin1(c.button));
        auto *bar = window.findChild<QProgressBar *>(QStringLiteral("OperationProgress"));
        {
            // The closer lives only for the click and the wait, so its collected texts are checked
            // before it goes away.
            MessageBoxCloser boxes(true);
            button->click();
            EXPECT_TRUE(WaitForWindowIdle(window));
            EXPECT_FALSE(boxes.texts.isEmpty()) << "the operation ran and reported its end";
        }
        EXPECT_TRUE(button->isEnabled());
        // A busy bar has its minimum equal to its maximum; a maximum above the minimum rules that
        // out.
        EXPECT_GT(bar->maximum(), bar->minimum()) << "no busy animation";
        EXPECT_EQ(bar->value(), 0);
        EXPECT_FALSE(bar->isTextVisible()) << "an idle bar is empty, not 0%";
        EXPECT_EQ(window.statusText(), QString::fromUtf8(c.finalStatus));
        // Compared with an empty list, so any leftover name is printed in the failure.
        EXPECT_EQ(leftoverFiles(p.dir.path()), QStringList());
        window.close();
    }
}

}  // namespace
