// One product delivered in two series on one invoice: the lines view, pricing,
// repricing, price-tag counts and the printouts keep the two lines apart.
#include "core/DecimalFormat.h"
#include "db/Database.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/Torg12.h"
#include "invoices/InvoiceBrowser.h"
#include "invoices/InvoiceImport.h"
#include "invoices/InvoiceText.h"
#include "pricing/LineRepricing.h"
#include "pricing/PriceInvoice.h"
#include "pricing/TagCount.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Document number shared by both imported lines and by every lookup in these tests.
const QString kDoc = QStringLiteral("Д-2");

// Code 200 at 100.00 x 1 (series A), then at 110.00 x 2 (series B).
InvoiceLine series(const char *serial, const char *price, const char *quantity, const char *sum)
{
    // The price, quantity and serial go into fields 5, 6 and 10 in that order, and field 13 is
    // always "0".
    return InvoiceLine(kDoc, QStringLiteral("200"), QString::fromLatin1(sum))
        .set(5, QString::fromLatin1(price))
        .set(6, QString::fromLatin1(quantity))
        .set(10, QString::fromLatin1(serial))
        .set(13, QStringLiteral("0"));
}

// Settings used for every pricing step here, so the price 100.00 becomes 120.00 and 110.00 becomes
// 132.00.
pricing::PricingSettings twentyPercent()
{
    pricing::PricingSettings s;
    s.marginPercent = 20;
    s.priceType = 4;  // margin on the supplier's price with VAT
    s.roundType = 0;
    return s;
}

class TwoSeriesTest : public ::testing::Test {
protected:
    TwoSeriesTest() : ws(dir.path(), QRect(0, 0, 1000, 600))
    {
        dir.write(QStringLiteral("N2.12345"),
                  InvoiceFile({series("A", "100.00", "1", "100.00"), series("B", "110.00", "2", "220.00")}));
        invoices::ImportInvoiceFile(db(), dir.file(QStringLiteral("N2.12345")), ui);
    }
    Database &db() { return ws.db(); }
    // Fails the test if PriceInvoice reports failure for the document.
    void price() { ASSERT_TRUE(pricing::PriceInvoice(db(), twentyPercent(), kDoc, ui)); }
    // Column of the lines view, line 1 first.
    QStringList linesView(const char *column)
    {
        const ResultRows rows = invoices::InvoiceLines(db(), kDoc);
        QStringList out;
        for (int r = 0; r < rows.rows.size(); ++r) {
            const QVariant v = rows.value(r, QString::fromUtf8(column));
            // Null cells show as "-" and doubles go through num::fixed2, which gives the "120,00"
            // form the expectations use.
            out << (v.isNull()                        ? QStringLiteral("-")
                    : v.typeId() == QMetaType::Double ? num::fixed2(v.toDouble())
                                                      : v.toString());
        }
        return out;
    }

    TempDataDir dir;
    Workspace ws;
    RecordingInteraction ui;
};

TEST_F(TwoSeriesTest, ImportNumbersTheLinesInFileOrder)
{
    // Bills and margin are paired by rowid, so "1A1", "2B2" proves that both tables number the
    // lines in file order and stay aligned row for row.
    QSqlQuery q = db().exec(QStringLiteral("SELECT s.nline, s.serial, a.nline FROM Bills s, margin a\n"
                                           " WHERE a.rowid = s.rowid ORDER BY s.nline"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    EXPECT_EQ(rows, (QStringList{"1A1", "2B2"}));
}

TEST_F(TwoSeriesTest, EachSeriesIsPricedFromItsOwnPrice)
{
    EXPECT_EQ(linesView("serial"), (QStringList{"A", "B"}));
    price();
    EXPECT_TRUE(ui.statuses.last().startsWith(QStringLiteral("Накладная Д-2 расценена, строк: 2")))
        << ui.statuses.last().toStdString();
    EXPECT_EQ(linesView("serial"), (QStringList{"A", "B"}));
    // Retail comes from each series' own price: 100.00 * 1.2 = 120.00 and 110.00 * 1.2 = 132.00;
    // "Приход" is retail times quantity, 120.00 * 1 and 132.00 * 2 = 264.00.
    EXPECT_EQ(linesView("Розница"), (QStringList{"120,00", "132,00"}));
    EXPECT_EQ(linesView("Приход"), (QStringList{"120,00", "264,00"}));
    // Archive rows are joined to lines on both doc and nline, so each series has to be archived
    // under its own line number.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(nline || serial) FROM (SELECT s.nline, s.serial FROM "
                                         "storage t JOIN Bills s ON s.doc = t.doc AND s.nline = t.nline ORDER BY 1)"))
                  .toString(),
              QStringLiteral("1A,2B"));
    price();  // the archive still holds one row a line
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM storage")).toInt(), 2);
}

// One repricing case: act changes only `line` (1-based), and retail is that line's expected value
// afterwards.
struct Repricing {
    const char *label;
    int line;  // the line changed
    std::function<void(Database &, Interaction &, int)> act;
    const char *retail;  // its new "Розница", "-" for none
};

// Gives gtest the label to print for a parameter instead of the raw bytes of the struct.
void PrintTo(const Repricing &r, std::ostream *os)
{
    *os << r.label;
}

class RepricingOneSeriesTest : public TwoSeriesTest, public ::testing::WithParamInterface<Repricing> {};

TEST_P(RepricingOneSeriesTest, LeavesTheOtherSeriesAsItWas)
{
    const Repricing &r = GetParam();
    price();
    r.act(db(), ui, r.line);
    QStringList expected{"120,00", "132,00"};
    // The other line must keep the price it got from price(), so only the changed entry is
    // replaced.
    expected[r.line - 1] = QString::fromUtf8(r.retail);
    EXPECT_EQ(linesView("Розница"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RepricingOneSeriesTest,
    ::testing::Values(Repricing{"TypedPercentOnB", 2,
                                [](Database &db, Interaction &ui, int l) {
                                    // 5 % on series B's 110.00 gives 115.50, and on A's 100.00 it
                                    // gives 105.00, each from its own supplier price.
                                    pricing::TypePercent(db, twentyPercent(), kDoc, l, QStringLiteral("5"), ui);
                                },
                                "115,50"},
                      Repricing{"TypedPercentOnA", 1,
                                [](Database &db, Interaction &ui, int l) {
                                    pricing::TypePercent(db, twentyPercent(), kDoc, l, QStringLiteral("5"), ui);
                                },
                                "105,00"},
                      Repricing{"EnteredPriceOnB", 2,
                                [](Database &db, Interaction &ui, int l) {
                                    // An entered retail price is stored as typed: 150 shows as
                                    // 150,00.
                                    pricing::EnterRetailPrice(db, twentyPercent(), kDoc, l, QStringLiteral("150"), ui);
                                },
                                "150,00"},
                      Repricing{"ClearedA", 1,
                                [](Database &db, Interaction &, int l) { pricing::ClearLinePricing(db, kDoc, l); },
                                "-"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TwoSeriesTest, PriceTagCountsBelongToOneLine)
{
    pricing::SetTagCount(db(), kDoc, 2, 3);
    EXPECT_EQ(linesView("КолЦенников"), (QStringList{"1", "3"}));
}

TEST_F(TwoSeriesTest, PrintoutsShowEachSeriesOnce)
{
    price();
    pricing::SetTagCount(db(), kDoc, 1, 0);

    const documents::PricingSheet sheet = documents::readPricingSheet(db(), ws.settings(), kDoc);
    QStringList sheetRows;
    for (const auto &l : sheet.lines)
        sheetRows << l.serial + QLatin1Char(' ') + l.quantity + QLatin1Char(' ') + l.retail;
    EXPECT_EQ(sheetRows, (QStringList{"A 1 120", "B 2 132"}));

    // The Torg12 note shows the supplier sums (100 and 220), not retail, one row per series.
    const documents::Torg12 note = documents::readTorg12(db(), ws.settings(), kDoc);
    QStringList noteRows;
    for (const auto &l : note.lines)
        noteRows << l.serial + QLatin1Char(' ') + l.quantity + QLatin1Char(' ') + l.summ;
    EXPECT_EQ(noteRows, (QStringList{"A 1 100", "B 2 220"}));

    const documents::PriceTags tags = documents::readPriceTags(db(), kDoc, QStringLiteral("05.03.2024"));
    QStringList tagRows;
    for (const auto &l : tags.lines)
        tagRows << l.retail + QLatin1Char(' ') + QString::number(l.count);
    EXPECT_EQ(tagRows, (QStringList{"120 0", "132 1"}));
}

}  // namespace
