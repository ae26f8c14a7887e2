// Pictures of the invoices tab over invoices like the demo distributor's,
// for looking at by eye. Run on a real X server:
//   INVOICE_SCREENSHOTS=DIR xvfb-run -a test_invoices_ui --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "demo/InvoiceGenerator.h"
#include "invoices/InvoiceImport.h"
#include "ui/WindowFixture.h"
#include "ui/invoices/InvoicesPage.h"

#include <QTabWidget>
#include <QTableView>

namespace {

// Builds on the window fixture and adds invoices straight into the workspace database before
// saving grabs of the window.
class InvoicesScreenshotTest : public WindowFixture {
protected:
    void store(const QString &doc, const QDate &date, const QString &supplier, int lines, quint32 seed)
    {
        // Static, so the 3000 generated goods are made once and shared by every invoice this test
        // stores.
        static const std::vector<price::PriceLine> goods = price::generatePriceLines(3000);
        invoices::InvoiceHeader h{
            doc, date, QStringLiteral("Д-114/25"), QDate(2025, 1, 9), supplier, QStringLiteral("Центральный филиал")};
        // The invoice file is named after the document number plus a fixed suffix, then imported
        // like a downloaded file.
        const QString file = doc + QStringLiteral(".DEMO01_1");
        dir.write(file, text::encode(text::joinCrLf(invoices::GenerateInvoiceLines(h, goods, lines, seed)),
                                     Encoding::Windows1251));
        // SilentInteraction answers any question without a dialog, so storing never blocks.
        SilentInteraction ui;
        invoices::ImportInvoiceFile(ws->db(), dir.file(file), ui);
    }
    void save(const char *name)
    {
        // The 200 ms wait lets the window process pending events and repaint before it is grabbed.
        QTest::qWait(200);
        window->grab().save(qEnvironmentVariable("INVOICE_SCREENSHOTS") + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

}  // namespace

// The DISABLED_ prefix makes googletest skip this test unless --gtest_also_run_disabled_tests is
// given.
TEST_F(InvoicesScreenshotTest, DISABLED_Screenshots)
{
    open();
    window->resize(1200, 760);
    store(QStringLiteral("ВФ-01482"), QDate(2026, 12, 13), QStringLiteral("Вельдана"), 31, 7);
    store(QStringLiteral("ВФ-01517"), QDate(2026, 12, 15), QStringLiteral("Вельдана"), 12, 8);
    store(QStringLiteral("ВЮ-00377"), QDate(2026, 12, 15), QStringLiteral("Вельдана-Юг"), 4, 9);
    // Switches the tab widget to the invoices page at index 2.
    find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    save("invoices_list.png");

    auto *page = window->findChild<InvoicesPage *>();
    // Selects the first list row so that the double-click handler opens that invoice's lines.
    page->grid()->setCurrentIndex(page->grid()->model()->index(0, 0));
    page->NakladnyeTableEhDblClick();
    save("invoice_lines.png");
}
