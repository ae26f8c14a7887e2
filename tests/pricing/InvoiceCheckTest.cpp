/*
 * Tests the invoice check and its parts: the vital ceiling from MarginRules::ceilingFor,
 * shelf-life month counting and expiry parsing, and the register, ceiling, short-expiry and
 * price-jump flags raised by CheckInvoice. CheckFixture adds lines through AddLine and then sets
 * each line's registered price, VAT rate and expiry by SQL. It runs CheckInvoice against a fixed
 * today of 15 December 2026 and filters the flags by kind. Parameterised suites hold the worked
 * ceiling, expiry and jump cases, and one case checks that PriceInvoice itself stops a vital price
 * at the ceiling.
 */
#include "pricing/InvoiceCheck.h"
#include "PricingLines.h"
#include "core/ShelfLife.h"
#include "db/ConfigRow.h"
#include "pricing/LineRepricing.h"
#include "pricing/MarginRules.h"
#include "pricing/PriceInvoice.h"
#include "pricing/VitalCeiling.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pricing;

namespace {

const QString kDoc = QStringLiteral("ВФ-2");
const QDate kToday(2026, 12, 15);

// Regional caps 25 / 20 / 15 % (bands up to 50, to 500, above) and a 10 %
// wholesale cap: the ceilings below follow from them.
class CheckFixture : public ::testing::Test {
protected:
    CheckFixture() : ws(dir.path(), QRect(0, 0, 1000, 600))
    {
        ConfigRow(db()).set({{QStringLiteral("jvtype"), 3},
                             {QStringLiteral("m50"), 25},
                             {QStringLiteral("o50d500"), 20},
                             {QStringLiteral("o500"), 15}});
        // Without this wholesale cap no ceiling is computed, as NoWholesaleCapNoCeiling shows.
        settings.pricing.wholesaleCap = QStringLiteral("10");
        settings.pricing.priceType = 4;
    }
    Database &db() { return ws.db(); }
    // A line with a registered price, a VAT rate and an expiry of its own.
    int add(const TestLine &l, QVariant registered, int vat = 10, const QString &expiry = QStringLiteral("2030-01-01"),
            const QString &doc = kDoc, const QString &date = QStringLiteral("2026-12-15"))
    {
        const int n = AddLine(db(), doc, l, date);
        // A null registered price leaves the line without one, which in turn gives it no ceiling.
        db().exec(QStringLiteral("UPDATE Bills SET gosprice=:g, nds=:v, ExpirationDate=:e WHERE doc=:doc and nline=:n"),
                  {{QStringLiteral("g"), registered},
                   {QStringLiteral("v"), vat},
                   {QStringLiteral("e"), expiry},
                   {QStringLiteral("doc"), doc},
                   {QStringLiteral("n"), n}});
        return n;
    }
    // Overwrites a line's stored retail price, to set it at, under or over its ceiling.
    void setRetail(int nline, double price)
    {
        db().exec(QStringLiteral("UPDATE margin SET price=:p WHERE doc=:doc and nline=:n"),
                  {{QStringLiteral("p"), price}, {QStringLiteral("doc"), kDoc}, {QStringLiteral("n"), nline}});
    }
    // Reruns the whole check on every call, so the result reflects the database as it stands then;
    // only flags of the asked kind are kept, in the check's order.
    std::vector<LineFlag> flags(CheckKind kind)
    {
        std::vector<LineFlag> out;
        for (const LineFlag &f : CheckInvoice(db(), settings, kDoc, kToday).flags)
            if (f.kind == kind)
                out.push_back(f);
        return out;
    }

    TempDataDir dir;
    Workspace ws;
    CheckSettings settings;
    RecordingInteraction ui;
};

// registered is a QVariant so that a null can stand for no registered price; an empty ceiling
// means none may be computed.
struct CeilingCase {
    const char *what;
    double manufacturer;
    QVariant registered;
    int vat;
    std::optional<double> ceiling;
};

class CeilingTest : public CheckFixture, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(CeilingTest, BandCapsAndVatOfTheManufacturersPrice)
{
    const CeilingCase &c = GetParam();
    const MarginRules rules(db(), settings.pricing);
    const std::optional<double> registered =
        c.registered.isNull() ? std::nullopt : std::optional<double>(c.registered.toDouble());
    // Only the manufacturer's price is set among the prices passed. The cases show the ceiling is
    // taken of the lower of that price and the registered one: 40 against 45 uses 40, and 120
    // against 100 uses 100.
    const auto ceiling = rules.ceilingFor({c.manufacturer, 0, 0, 0}, registered, c.vat);
    ASSERT_EQ(ceiling.has_value(), c.ceiling.has_value()) << c.what;
    if (c.ceiling) {
        EXPECT_DOUBLE_EQ(*ceiling, *c.ceiling) << c.what;
    }
}

// Each ceiling is base × (1 + 10 % wholesale + band cap) × (1 + VAT). 100 at VAT 20 gives 100 ×
// 1.30 × 1.20 = 156, and 1000 at VAT 22 in the top band gives 1000 × 1.25 × 1.22 = 1525. Limits 50
// and 500 belong to the lower band: 50 × 1.35 × 1.10 = 74.25.
INSTANTIATE_TEST_SUITE_P(Cases, CeilingTest,
                         ::testing::Values(
                             // 40 × (1 + 0.10 + 0.25) × 1.10
                             CeilingCase{"band up to 50, VAT 10", 40, 45.0, 10, 59.40},
                             CeilingCase{"exactly 50 is the lower band", 50, 50.0, 10, 74.25},
                             CeilingCase{"band 50 to 500, VAT 20", 100, 100.0, 20, 156.00},
                             CeilingCase{"exactly 500 is the middle band", 500, 500.0, 10, 715.00},
                             CeilingCase{"band above 500, VAT 22", 1000, 1200.0, 22, 1525.00},
                             // 87.39 × 1.30 × 1.10 = 124.9677: cut, not rounded, to kopecks.
                             CeilingCase{"kopecks are cut", 87.39, 90.0, 10, 124.96},
                             // 143 in binary arithmetic is 142.99999999999997: still 143.
                             CeilingCase{"binary noise is no kopeck", 100, 100.0, 10, 143.00},
                             CeilingCase{"registered price lower than the manufacturer's", 120, 100.0, 10, 143.00},
                             CeilingCase{"no registered price", 100, QVariant(), 10, std::nullopt},
                             CeilingCase{"registered price zero", 100, 0.0, 10, std::nullopt},
                             CeilingCase{"no manufacturer's price", 0, 100.0, 10, std::nullopt}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST_F(CheckFixture, NoWholesaleCapNoCeiling)
{
    // Clearing the wholesale cap alone is enough to give no ceiling, even with a registered price
    // and a VAT rate set.
    settings.pricing.wholesaleCap.clear();
    EXPECT_FALSE(MarginRules(db(), settings.pricing).ceilingFor({100, 0, 0, 0}, 100.0, 10));
}

TEST_F(CheckFixture, NoVatRateNoCeiling)
{
    // Bought at 110 with VAT: a ceiling guessed at 0 % (108,00) would sell it below cost.
    const int n = add({QStringLiteral("NV"), 80, 100, 100, 110, 1, 1}, 80.0);
    db().exec(QStringLiteral("UPDATE Bills SET nds=NULL WHERE doc=:doc and nline=:n"),
              {{QStringLiteral("doc"), kDoc}, {QStringLiteral("n"), n}});
    // With a null VAT rate, PriceInvoice prices the line freely above what was paid, and the check
    // has no ceiling to compare against.
    EXPECT_FALSE(MarginRules(db(), settings.pricing).ceilingFor({80, 0, 0, 0}, 80.0, std::nullopt));
    ASSERT_TRUE(PriceInvoice(db(), settings.pricing, kDoc, ui));
    EXPECT_GT(MarginOf(db(), kDoc, n).price.toDouble(), 110.0);
    EXPECT_TRUE(flags(CheckKind::OverCeiling).empty());
}

TEST_F(CheckFixture, RegisterAndCeilingFlagsExactlyAtTheLimitAreNone)
{
    // R0's manufacturer's price equals the register, so it gets no register flag. R2 is not vital,
    // and R3 has no registered price at all.
    const int atRegister = add({QStringLiteral("R0"), 100, 0, 0, 0, 1, 1}, 100.0);
    const int overRegister = add({QStringLiteral("R1"), 100.01, 0, 0, 0, 1, 1}, 100.0);
    const int ordinary = add({QStringLiteral("R2"), 150, 0, 0, 0, 1, 0}, 100.0);
    const int unregistered = add({QStringLiteral("R3"), 150, 0, 0, 0, 1, 1}, QVariant());
    setRetail(atRegister, 143.00);    // the ceiling exactly
    setRetail(overRegister, 143.01);  // its P is the registered 100: ceiling 143.00
    setRetail(ordinary, 500);
    setRetail(unregistered, 500);

    // Only R1 is flagged on both counts. R0's 143.00 equals its ceiling, which is not over it, and
    // R2 and R3 have no ceiling.
    const auto reg = flags(CheckKind::OverRegister);
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].line, overRegister);
    EXPECT_EQ(reg[0].text, QStringLiteral("Цена производителя выше реестровой: 100,01 при реестровой 100,00"));
    const auto ceil = flags(CheckKind::OverCeiling);
    ASSERT_EQ(ceil.size(), 1u);
    EXPECT_EQ(ceil[0].line, overRegister);
    EXPECT_EQ(ceil[0].text, QStringLiteral("Розница выше предельной: 143,01 при предельной 143,00"));
    // Unlike the expiry-only case further down, register and ceiling findings make holds() true.
    EXPECT_TRUE(CheckInvoice(db(), settings, kDoc, kToday).holds());
}

TEST_F(CheckFixture, PricingLowersAVitalPriceToTheCeilingAndSaysSo)
{
    // Supplier 140 with VAT, cap 20 %: 168, above the ceiling 143 of P = 100.
    const int n = add({QStringLiteral("V"), 100, 110, 127.27, 140, 2, 1}, 100.0);
    ASSERT_TRUE(PriceInvoice(db(), settings.pricing, kDoc, ui));
    const StoredMargin m = MarginOf(db(), kDoc, n);
    // The price is cut to the ceiling: margin 143 − 140 = 3, income 2 × 143 = 286.
    EXPECT_DOUBLE_EQ(m.price.toDouble(), 143.00);
    EXPECT_DOUBLE_EQ(m.margin.toDouble(), 3.00);
    EXPECT_DOUBLE_EQ(m.income.toDouble(), 286.00);
    // The percent worked back from the ceiling is shown to hundredths.
    const double percent = m.percent.toDouble();
    // Worked back, 3 / 140 gives 2.142857… %, stored as 2.14; the tolerance allows for widening
    // from float.
    EXPECT_NEAR(percent, std::round(percent * 100) / 100, 1e-5) << percent;
    // The status carries both the count of lines priced and the count of vital prices lowered.
    EXPECT_TRUE(ui.statuses.last().contains(QStringLiteral("Накладная ВФ-2 расценена, строк: 1")));
    EXPECT_TRUE(ui.statuses.last().contains(QStringLiteral("цена ЖНВЛП снижена до предельной розничной: 1")))
        << ui.statuses.last().toStdString();
    EXPECT_TRUE(flags(CheckKind::OverCeiling).empty());

    // A price typed by hand may go above it: that is flagged, not refused.
    ASSERT_TRUE(EnterRetailPrice(db(), settings.pricing, kDoc, n, QStringLiteral("150"), ui));
    EXPECT_EQ(flags(CheckKind::OverCeiling).size(), 1u);
}

// monthsLeft is the count of whole calendar months from today to expiry; shortAt6 says whether
// that count is below 6.
struct ExpiryCase {
    QDate today, expiry;
    int monthsLeft;
    bool shortAt6;
};

class ExpiryTest : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(ExpiryTest, WholeMonthsByTheCalendar)
{
    const ExpiryCase &c = GetParam();
    // A month counts only once the same day of the month is reached, or the month's last day when
    // it is shorter: 31 January to 30 July is 5, and to 31 July is 6.
    EXPECT_EQ(shelf::MonthsLeft(c.today, c.expiry), c.monthsLeft)
        << c.today.toString().toStdString() << " " << c.expiry.toString().toStdString();
    // Short means fewer than 6 months, so an expiry today (0) or one already past (−1) is short
    // too.
    EXPECT_EQ(shelf::IsShortExpiry(c.today, c.expiry, 6), c.shortAt6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpiryTest,
                         ::testing::Values(ExpiryCase{{2026, 1, 31}, {2026, 7, 31}, 6, false},
                                           ExpiryCase{{2026, 1, 31}, {2026, 7, 30}, 5, true},
                                           // Six months after 31 August end on the last day of February.
                                           ExpiryCase{{2026, 8, 31}, {2027, 2, 28}, 6, false},
                                           ExpiryCase{{2026, 8, 31}, {2027, 2, 27}, 5, true},
                                           ExpiryCase{{2027, 8, 31}, {2028, 2, 29}, 6, false},
                                           ExpiryCase{{2027, 8, 31}, {2028, 2, 28}, 5, true},
                                           // From a leap day: six months on is 29 August, a year on 28 February.
                                           ExpiryCase{{2028, 2, 29}, {2028, 8, 29}, 6, false},
                                           ExpiryCase{{2028, 2, 29}, {2028, 8, 28}, 5, true},
                                           ExpiryCase{{2028, 2, 29}, {2029, 2, 28}, 12, false},
                                           ExpiryCase{{2026, 12, 15}, {2026, 12, 15}, 0, true},
                                           ExpiryCase{{2026, 12, 15}, {2026, 12, 14}, -1, true}));

TEST(ShelfLife, ReadsBothDateFormsAndNothingElse)
{
    // Accepts dd.MM.yyyy, also with one-digit day and month, and ISO dates with the surrounding
    // spaces trimmed. An impossible date such as 31 February, an empty string or a word gives no
    // date.
    EXPECT_EQ(shelf::ParseExpiry(QStringLiteral("31.12.2027")), QDate(2027, 12, 31));
    EXPECT_EQ(shelf::ParseExpiry(QStringLiteral(" 2027-12-31 ")), QDate(2027, 12, 31));
    EXPECT_EQ(shelf::ParseExpiry(QStringLiteral("1.2.2028")), QDate(2028, 2, 1));
    EXPECT_FALSE(shelf::ParseExpiry(QStringLiteral("31.02.2027")));
    EXPECT_FALSE(shelf::ParseExpiry(QString()));
    EXPECT_FALSE(shelf::ParseExpiry(QStringLiteral("годен")));
}

TEST_F(CheckFixture, ShortExpiryFlagTellsTheMonthsLeft)
{
    // From 15 December 2026, 14 June 2027 is 5 whole months and 15 June exactly 6. E3's empty
    // expiry parses to nothing and raises no flag.
    add({QStringLiteral("E1"), 0, 0, 10, 11, 1, 0}, QVariant(), 10, QStringLiteral("2027-06-14"));
    add({QStringLiteral("E2"), 0, 0, 10, 11, 1, 0}, QVariant(), 10, QStringLiteral("2027-06-15"));
    add({QStringLiteral("E3"), 0, 0, 10, 11, 1, 0}, QVariant(), 10, QString());
    const auto f = flags(CheckKind::ShortExpiry);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].code, QStringLiteral("E1"));
    EXPECT_EQ(f[0].text, QStringLiteral("Срок годности менее 6 мес.: годен до 14.06.2027, осталось 5 мес."));
    // A short-expiry flag alone leaves holds() false.
    EXPECT_FALSE(CheckInvoice(db(), settings, kDoc, kToday).holds());
}

// now is this invoice's supplier price without VAT, and text is the flag text expected when it is
// flagged.
struct JumpCase {
    const char *what;
    double now;
    bool flagged;
    const char *text;
};

class PriceJumpTest : public CheckFixture, public ::testing::WithParamInterface<JumpCase> {};

// Earlier purchases of the product: 80 on 01.11, 100 on 01.12 (the last), and
// 50 on 20.12 and on this invoice's own copy, which do not count.
TEST_P(PriceJumpTest, AgainstTheLastEarlierPurchase)
{
    const JumpCase &c = GetParam();
    // Each earlier purchase is a line of its own invoice plus a storage row carrying that
    // invoice's number, date and line.
    auto purchase = [this](const QString &doc, const QString &date, double price) {
        const int n = add({QStringLiteral("J"), 0, 0, price, price * 1.1, 1, 0}, QVariant(), 10,
                          QStringLiteral("2030-01-01"), doc, date);
        db().exec(QStringLiteral("INSERT INTO storage (producer, doc, data, code, nline)\n"
                                 " VALUES ('Вельдана', :doc, :data, 'J', :n)"),
                  {{QStringLiteral("doc"), doc}, {QStringLiteral("data"), date}, {QStringLiteral("n"), n}});
    };
    purchase(QStringLiteral("А-1"), QStringLiteral("2026-11-01"), 80);
    purchase(QStringLiteral("А-2"), QStringLiteral("2026-12-01"), 100);
    purchase(QStringLiteral("А-3"), QStringLiteral("2026-12-20"), 50);
    add({QStringLiteral("J"), 0, 0, c.now, c.now * 1.1, 1, 0}, QVariant());
    db().exec(QStringLiteral("INSERT INTO storage (producer, doc, data, code, nline) VALUES ('Вельдана', :doc, "
                             "'2026-12-15', 'J', 1)"),
              {{QStringLiteral("doc"), kDoc}});
    // The rise is measured against 100, from the 1 December purchase. 110.5 is 10.5 % over, just
    // past the threshold, while exactly 110 gives no flag.
    const auto f = flags(CheckKind::PriceJump);
    ASSERT_EQ(f.size(), c.flagged ? 1u : 0u) << c.what;
    if (c.flagged) {
        EXPECT_EQ(f[0].text, QString::fromUtf8(c.text)) << c.what;
    }
}

// 130 prints as 30 % with no decimals, and 70, a fall, gives no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceJumpTest,
    ::testing::Values(JumpCase{"exactly the threshold", 110, false, ""},
                      JumpCase{"just above it", 110.5, true, "Цена выросла на 10,5 % (было 100,00 от 01.12.2026)"},
                      JumpCase{"a large rise", 130, true, "Цена выросла на 30 % (было 100,00 от 01.12.2026)"},
                      JumpCase{"a fall", 70, false, ""}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST_F(CheckFixture, NoEarlierPurchaseNoJump)
{
    // With no storage rows for the product there is nothing to compare against, however high its
    // price.
    add({QStringLiteral("N"), 0, 0, 500, 550, 1, 0}, QVariant());
    EXPECT_TRUE(flags(CheckKind::PriceJump).empty());
}

}  // namespace
