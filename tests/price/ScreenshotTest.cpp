// Pictures of the price tab and the order window over a generated list, for
// looking at by eye. Run on a real X server:
//   PRICE_SCREENSHOTS=DIR xvfb-run -a test_price_ui --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
#include "PriceWindowFixture.h"

#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class ScreenshotTest : public PriceWindowTest {
protected:
    ScreenshotTest() : PriceWindowTest(std::make_unique<PriceFixture>(price::generatePriceLines(100000))) {}
    void save(QWidget *w, const char *name)
    {
        QTest::qWait(200);
        w->grab().save(qEnvironmentVariable("PRICE_SCREENSHOTS") + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

}  // namespace

TEST_F(ScreenshotTest, DISABLED_Screenshots)
{
    data->setPharmacyMargin(25);
    window->resize(1200, 760);
    page()->RefreshPriceGrid();
    QTableView *grid = priceGrid();
    grid->setCurrentIndex(grid->model()->index(41230, 1));
    save(window.get(), "price_tab.png");

    typeText(grid, QStringLiteral("Нур"));
    save(window.get(), "price_typeahead.png");

    for (int row : {41231, 41240, 52000, 60010}) {
        grid->setCurrentIndex(grid->model()->index(row, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(orderGrid(), Qt::Key(Qt::Key_1 + row % 7));
        advance(4000);
        QTest::keyClick(orderGrid(), Qt::Key_Escape);
    }
    typeText(child<QLineEdit>("FiltrEdit"), QStringLiteral("амокс"));
    save(window.get(), "price_filter.png");

    QTest::keyClick(grid, Qt::Key_Return);
    save(orderForm(), "order.png");
}

// The smallest window the program allows, and a full-HD one: the price grid's
// narrow columns and the service page.
TEST_F(ScreenshotTest, DISABLED_ScreenshotsAtTheSmallestAndALargeWindow)
{
    data->setPharmacyMargin(25);
    auto *pages = child<QTabWidget>("PageControl1");
    for (const QSize size : {QSize(1008, 600), QSize(1920, 1080)}) {
        window->resize(size);
        pages->setCurrentIndex(0);
        page()->RefreshPriceGrid();
        const QByteArray suffix = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()) + ".png";
        save(window.get(), ("price_tab_" + suffix).constData());
        pages->setCurrentIndex(5);
        save(window.get(), ("service_" + suffix).constData());
    }
}
