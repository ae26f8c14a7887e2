/*
 * Checks generatePriceLines(count, seed). For 5000 lines it expects unique codes, 12 groups, valid
 * EAN-13 barcodes, comma decimal prices, more than 50 lines with each optional mark set and names
 * sorted case-insensitively. The same seed must repeat its output, and another seed must change
 * it.
 */
#include "demo/PriceGenerator.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace price;

namespace {

// Weights alternate 1 and 3 from the first digit, and the check digit brings the total to a
// multiple of ten: a weighted sum of 87 needs 3, and a sum of 90 needs 0, which the outer % 10
// yields.
bool validEan13(const QString &ean)
{
    if (ean.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (ean[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10 == ean[12].unicode() - u'0';
}

}  // namespace

TEST(PriceGenerator, LinesLookLikeADistributorsPriceList)
{
    const std::vector<PriceLine> lines = generatePriceLines(5000, 7);
    ASSERT_EQ(lines.size(), 5000u);
    QSet<QString> codes, groups;
    int vital = 0, cold = 0, stock = 0, dopinfo = 0;
    for (const PriceLine &l : lines) {
        codes << l.code;
        groups << l.gr;
        vital += l.jv;
        // A single space means the mark is absent.
        cold += l.cold != QLatin1String(" ");
        stock += l.stock != QLatin1String(" ");
        dopinfo += l.dopinfo != QLatin1String(" ");
        EXPECT_TRUE(validEan13(l.ean)) << l.ean.toStdString();
        EXPECT_TRUE(l.price.contains(QLatin1Char(','))) << l.price.toStdString();
    }
    EXPECT_EQ(codes.size(), 5000);
    EXPECT_EQ(groups.size(), 12);
    for (int count : {vital, cold, stock, dopinfo})
        EXPECT_GT(count, 50);
    for (size_t i = 1; i < lines.size(); ++i)
        ASSERT_LE(lines[i - 1].name.toCaseFolded(), lines[i].name.toCaseFolded());
}

TEST(PriceGenerator, TheSameSeedGivesTheSameLines)
{
    const auto a = generatePriceLines(50, 3), b = generatePriceLines(50, 3), c = generatePriceLines(50, 4);
    EXPECT_EQ(a.back().name, b.back().name);
    EXPECT_EQ(a.back().ean, b.back().ean);
    EXPECT_NE(a.back().ean, c.back().ean);
}
