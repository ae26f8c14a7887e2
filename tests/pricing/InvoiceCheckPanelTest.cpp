/*
 * Drives the invoice check panel, its printed report and the price archive chart on a workspace in
 * a temporary directory, with the clock fixed at 15 December 2026 09:00 so expiry findings stay
 * put. Lines are written with AddLine and then adjusted by raw SQL. The panel reads them through
 * showInvoice, groups its findings by kind in a tree, and emits lineActivated for a finding's
 * line. The report is built from the panel's checks() and the chart from ProductPriceHistory, so
 * both see the data the panel shows. A disabled test saves screenshots for viewing.
 */
#include "ui/invoices/InvoiceCheckPanel.h"
#include "ui/price/PriceArchiveDialog.h"
#include "ui/price/PriceHistoryChart.h"
#include "PricingLines.h"
#include "core/Clock.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "demo/InvoiceCheckDemo.h"
#include "invoices/InvoiceImport.h"
#include "pricing/PriceInvoice.h"
#include "settings/Settings.h"
#include "documents/InvoiceCheckReport.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QChart>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

const QString kDoc = QStringLiteral("ВФ-3");

class InvoiceCheckPanelTest : public ::testing::Test
{
protected:
    // ws is built from dir's path, so dir must stay declared before ws: members are initialised in
    // declaration order, and the directory has to exist first.
    InvoiceCheckPanelTest() : ws(dir.path(), QRect(0, 0, 1000, 600)), clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)))
    {
    }
    // set is pasted into the SQL as text, so it must be a valid assignment list; it touches only
    // the line just added, whose number is returned.
    int add(const TestLine &l, const QString &set, const QString &doc = kDoc,
            const QString &date = QStringLiteral("2026-12-15"))
    {
        const int n = AddLine(ws.db(), doc, l, date);
        ws.db().exec(QStringLiteral("UPDATE Bills SET %1 WHERE doc=:doc and nline=:n").arg(set),
                     {{QStringLiteral("doc"), doc}, {QStringLiteral("n"), n}});
        return n;
    }

    TempDataDir dir;
    Workspace ws;
    FixedClock clock;
    RecordingInteraction ui;
};

TEST_F(InvoiceCheckPanelTest, ListsFindingsByKindAndGoesToTheLine)
{
    // A is ordinary with a far expiry and yields nothing; B's manufacturer's 105 is above its
    // registered 100; C expires about a month and a half after the fixed today.
    add({QStringLiteral("A"), 80, 88, 90, 99, 1, 0}, QStringLiteral("ExpirationDate='2030-01-01'"));
    const int over = add({QStringLiteral("B"), 105, 115.5, 110, 121, 1, 1},
                         QStringLiteral("gosprice=100, nds=10, ExpirationDate='2030-01-01'"));
    const int expiring =
        add({QStringLiteral("C"), 10, 11, 12, 13.2, 1, 0}, QStringLiteral("ExpirationDate='2027-02-01'"));

    InvoiceCheckPanel panel(ws.db(), ws.settings(), clock, ui);
    panel.showInvoice(kDoc);
    QTreeWidget *tree = panel.tree();
    // Only two kind groups appear, register first and short expiry second, each titled with its
    // count; A adds no group.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Цена производителя выше реестровой (1)"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Короткий срок годности (1)"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(1), QStringLiteral("C"));

    QSignalSpy spy(&panel, &InvoiceCheckPanel::lineActivated);
    Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(0), 0); // a kind is no line
    // A child emits its line number whatever column is clicked; the group row above emitted
    // nothing, so the spy holds a single signal.
    Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(1)->child(0), 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), expiring);
    // byLine() maps a line number to its flags, and line B carries exactly one.
    EXPECT_EQ(panel.checks().byLine().value(over).size(), 1);

    // Printed: each kind with its count, then its lines.
    const documents::Document d = documents::buildInvoiceCheckReport(panel.checks(), clock.today());
    QStringList texts;
    for (const auto &page : d.pages)
        for (const auto &o : page.objects)
            texts << o.text;
    EXPECT_EQ(d.title, QStringLiteral("Проверка накладной ВФ-3"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Цена производителя выше реестровой: 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Короткий срок годности: 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Цена производителя выше реестровой: 105,00 при реестровой 100,00")));
}

TEST_F(InvoiceCheckPanelTest, ChartOfTheArchiveHasSupplierAndRetailPrices)
{
    // Two purchases of P, with supplier prices including VAT of 99 and 110; only the first gets a
    // retail price, 120, written straight into margin.
    const int first = add({QStringLiteral("P"), 0, 0, 90, 99, 1, 0}, QStringLiteral("nds=10"), QStringLiteral("А-1"),
                          QStringLiteral("2026-11-01"));
    ws.db().exec(QStringLiteral("UPDATE margin SET price=120 WHERE doc='А-1' and nline=:n"),
                 {{QStringLiteral("n"), first}});
    add({QStringLiteral("P"), 0, 0, 100, 110, 1, 0}, QStringLiteral("nds=10"), QStringLiteral("А-2"),
        QStringLiteral("2026-12-01"));

    PriceArchiveDialog archive(ws.db());
    archive.fill(QStringLiteral("P"));
    // Once filled for a product, the archive dialog offers a chart button.
    ASSERT_NE(archive.chartButton(), nullptr);
    EXPECT_EQ(archive.chartButton()->text(), QStringLiteral("График цен"));

    const auto points = pricing::ProductPriceHistory(ws.db(), QStringLiteral("P"));
    // One point per purchase, and the first point is the November one.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].date, QDate(2026, 11, 1));
    PriceHistoryChart chart(QStringLiteral("Товар P"), points);
    const auto series = chart.chart()->series();
    // Two line series, supplier first and retail second; the retail series has no point for a
    // purchase with no stored retail price.
    ASSERT_EQ(series.size(), 2);
    auto *supplier = qobject_cast<QLineSeries *>(series[0]);
    auto *retail = qobject_cast<QLineSeries *>(series[1]);
    ASSERT_TRUE(supplier && retail);
    EXPECT_EQ(supplier->count(), 2);
    EXPECT_DOUBLE_EQ(supplier->at(1).y(), 110);
    EXPECT_EQ(retail->count(), 1); // the second purchase is not priced yet
    EXPECT_DOUBLE_EQ(retail->at(0).y(), 120);
}

// Pictures of the check panel and the price chart on the demo's invoices,
// for looking at by eye:
//   CHECK_SCREENSHOTS=DIR test_pricing_ui --gtest_also_run_disabled_tests --gtest_filter='*CheckScreenshot*'
TEST_F(InvoiceCheckPanelTest, DISABLED_CheckScreenshot)
{
    // Caps of 25 / 20 / 15 and a wholesale cap of 15 give vital lines a ceiling for the check to
    // measure against.
    ConfigRow(ws.db()).set({{QStringLiteral("jvtype"), 3},
                            {QStringLiteral("m50"), 25},
                            {QStringLiteral("o50d500"), 20},
                            {QStringLiteral("o500"), 15}});
    ws.settings().setText(cfg::JvWholesaleCap, QStringLiteral("15"));
    const std::vector<price::PriceLine> goods = price::generatePriceLines(3000);
    SilentInteraction silent;
    QString first;
    const QDate dates[] = {QDate(2026, 12, 13), QDate(2026, 12, 15)};
    // Two invoices are drawn from the same generated goods: 31 lines, then 12, with different
    // seeds. The second is reworked by WithCheckFindings using the first invoice's first line.
    for (int n = 0; n < 2; ++n) {
        const invoices::InvoiceHeader h{n == 0 ? QStringLiteral("ВФ-01482") : QStringLiteral("ВФ-01517"), dates[n],
                                        QStringLiteral("Д-114/25"), QDate(2025, 1, 9), QStringLiteral("Вельдана"),
                                        QStringLiteral("Центральный филиал")};
        QStringList lines = invoices::GenerateInvoiceLines(h, goods, n == 0 ? 31 : 12, quint32(7 + n));
        if (n == 0)
            first = lines.value(0);
        else
            lines = invoices::WithCheckFindings(lines, h, first);
        const QString file = QStringLiteral("invoice%1.txt").arg(n);
        // Each file is written in Windows-1251 with CRLF line ends, then imported and priced with
        // the saved settings.
        dir.write(file, text::encode(text::joinCrLf(lines), Encoding::Windows1251));
        invoices::ImportInvoiceFile(ws.db(), dir.file(file), silent);
        pricing::PriceInvoice(ws.db(), pricing::SavedPricingSettings(ws.db(), ws.settings()), h.doc, silent);
    }
    // A retail price typed by hand above the ceiling.
    ws.db().exec(QStringLiteral("UPDATE margin SET price=price+20 WHERE doc='ВФ-01517' and nline=2"));

    InvoiceCheckPanel panel(ws.db(), ws.settings(), clock, ui);
    panel.resize(1000, 300);
    panel.showInvoice(QStringLiteral("ВФ-01517"));
    // Four kinds of findings are expected on the second invoice.
    EXPECT_EQ(panel.tree()->topLevelItemCount(), 4);
    panel.tree()->resizeColumnToContents(2);
    panel.show();
    QTest::qWait(200);
    panel.grab().save(qEnvironmentVariable("CHECK_SCREENSHOTS") + QStringLiteral("/invoice_check.png"));

    // The last flag's product name and code feed the chart of that product's purchase history.
    const pricing::LineFlag jump = panel.checks().flags.back();
    PriceHistoryChart chart(jump.name, pricing::ProductPriceHistory(ws.db(), jump.code));
    chart.show();
    QTest::qWait(200);
    chart.grab().save(qEnvironmentVariable("CHECK_SCREENSHOTS") + QStringLiteral("/price_chart.png"));
}

} // namespace
