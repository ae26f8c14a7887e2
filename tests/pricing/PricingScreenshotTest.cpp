// A picture of a priced invoice like the demo distributor's, for looking at
// by eye. Run on a real X server:
//   PRICING_SCREENSHOTS=DIR xvfb-run -a test_pricing_ui --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "demo/InvoiceGenerator.h"
#include "invoices/InvoiceImport.h"
#include "support/WindowIdle.h"
#include "ui/WindowFixture.h"
#include "ui/invoices/InvoicesPage.h"
#include "ui/service/PricingSettingsPanel.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

namespace {

// Adds nothing to WindowFixture, whose window, workspace, file dir and find helper the test uses.
class PricingScreenshotTest : public WindowFixture {};

}  // namespace

// The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for, as
// in the command above.
TEST_F(PricingScreenshotTest, DISABLED_Screenshot)
{
    open();
    window->resize(1280, 760);
    // These config values must be set before loadCapsAndRegion, which reads them into the panel.
    ConfigRow(ws->db()).set({{QStringLiteral("m50"), 25},
                             {QStringLiteral("o50d500"), 20},
                             {QStringLiteral("o500"), 15},
                             {QStringLiteral("Region"), QStringLiteral("Московская область")}});
    // As a session would have brought them before the window showed.
    window->findChild<PricingSettingsPanel *>()->loadCapsAndRegion();
    // A 3000-line catalogue that the generated invoice draws its goods from.
    const std::vector<price::PriceLine> goods = price::generatePriceLines(3000);
    invoices::InvoiceHeader h{QStringLiteral("ВФ-01482"), QDate(2026, 12, 13),
                              QStringLiteral("Д-114/25"), QDate(2025, 1, 9),
                              QStringLiteral("Вельдана"), QStringLiteral("Центральный филиал")};
    const QString file = QStringLiteral("ВФ-01482.DEMO01_1");
    // Written CRLF-joined and Windows-1251 encoded before import.
    dir.write(file,
              text::encode(text::joinCrLf(invoices::GenerateInvoiceLines(h, goods, 24, 7)), Encoding::Windows1251));
    SilentInteraction silent;
    // Imported with SilentInteraction rather than an interaction that shows dialogs.
    invoices::ImportInvoiceFile(ws->db(), dir.file(file), silent);

    // Tab 2 holds the invoices page; the first invoice is made current, then opened as a
    // double-click would.
    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto *page = window->findChild<InvoicesPage *>();
    page->grid()->setCurrentIndex(page->grid()->model()->index(0, 0));
    page->NakladnyeTableEhDblClick();
    find<QSpinBox>("MarginPercentSpin")->setValue(25);
    // Prices the whole invoice at 25 %; the wait lets the run finish before the grab.
    find<QPushButton>("MarginButton")->click();
    WaitForWindowIdle(*window);
    // A current cell inside the data, so the picture shows a selection.
    page->grid()->setCurrentIndex(page->grid()->model()->index(3, 3));
    // Gives the window time to repaint before it is grabbed.
    QTest::qWait(200);
    window->grab().save(qEnvironmentVariable("PRICING_SCREENSHOTS") + QStringLiteral("/priced_invoice.png"));
    // Tab 5 is grabbed for the second picture, pricing_settings.png.
    find<QTabWidget>("PageControl1")->setCurrentIndex(5);
    QTest::qWait(200);
    window->grab().save(qEnvironmentVariable("PRICING_SCREENSHOTS") + QStringLiteral("/pricing_settings.png"));
}
