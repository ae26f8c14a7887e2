/*
 * Tests PriceInvoice and the per-line TypePercent and EnterRetailPrice on invoice ВФ-1 in a
 * temporary workspace. Each priced line stores five values in margin (percent, margin, price,
 * profit, income) and gets one storage row, and the tests check both. The fixture sets regional
 * vital caps of 25 / 20 / 15 and builds settings with flat(). Worked examples cover price types,
 * margin bands, vital caps, rounding against truncation, refused input, confirmations answered
 * through the recording interaction, and a cancelled run rolled back as one transaction.
 */
#include "PricingLines.h"
#include "core/AppError.h"
#include "core/Cancellation.h"
#include "db/ConfigRow.h"
#include "pricing/LineRepricing.h"
#include "pricing/PriceInvoice.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using pricing::PricingSettings;

namespace {

const QString kDoc = QStringLiteral("ВФ-1");

class PriceInvoiceTest : public ::testing::Test {
protected:
    PriceInvoiceTest() : ws(dir.path(), QRect(0, 0, 1000, 600))
    {
        // Regional caps 25 / 20 / 15 and the vital band chosen by "ЦенаСНДС".
        ConfigRow(db()).set({{QStringLiteral("jvtype"), 3},
                             {QStringLiteral("m50"), 25},
                             {QStringLiteral("o50d500"), 20},
                             {QStringLiteral("o500"), 15}});
    }
    Database &db() { return ws.db(); }
    int add(const TestLine &l) { return AddLine(db(), kDoc, l); }
    // Empty when pricing refuses to start. A run carries the counts of lines priced, left
    // untouched, unpriceable and outside every band.
    std::optional<pricing::PricingRun> price(const PricingSettings &s)
    {
        return pricing::PriceInvoice(db(), s, kDoc, ui);
    }
    StoredMargin margin(const QString &code) { return MarginOf(db(), kDoc, code); }
    int storageRows() { return db().scalar(QStringLiteral("SELECT count(*) FROM storage")).toInt(); }
    // Sets only percent, price type and rounding, leaving every other field at its default. The
    // examples show roundType 0 rounds to kopecks and 1 to 0.1.
    static PricingSettings flat(int percent, int priceType = 4, int roundType = 0)
    {
        PricingSettings s;
        s.marginPercent = percent;
        s.priceType = priceType;
        s.roundType = roundType;
        return s;
    }

    TempDataDir dir;
    Workspace ws;
    RecordingInteraction ui;
};

// Compares the five stored values in the order percent, margin, price, profit, income.
void ExpectStored(const StoredMargin &m, double percent, double margin, double price, double profit, double income)
{
    EXPECT_DOUBLE_EQ(m.percent.toDouble(), percent);
    EXPECT_DOUBLE_EQ(m.margin.toDouble(), margin);
    EXPECT_DOUBLE_EQ(m.price.toDouble(), price);
    EXPECT_DOUBLE_EQ(m.profit.toDouble(), profit);
    EXPECT_DOUBLE_EQ(m.income.toDouble(), income);
}

TEST_F(PriceInvoiceTest, WorkedExamplesStoreTheirTextForms)
{
    add({QStringLiteral("ORD"), 0, 0, 0, 123.45, 3, 0});
    add({QStringLiteral("VIT"), 0, 87.39, 0, 95.14, 2, 1});
    // Ordinary line, type 4, to 0.1, 25 %.
    ASSERT_TRUE(price(flat(25, 4, 1)));
    // 123.45 × 25 % = 30.8625, stored as 30.86; 154.3125 to 0.1 is 154.30. Profit is 3 × 30.8625 =
    // 92.59, taken from the unrounded margin; income is 3 × 154.30 = 462.90.
    ExpectStored(margin(QStringLiteral("ORD")), 25, 30.86, 154.30, 92.59, 462.90);

    // Vital line at the cap 20 (spin 30 is not lower): truncated, 112.61 not 112.62.
    ASSERT_TRUE(price(flat(30, 0, 0)));
    // Type 0 takes the vital margin of ПроизСНДС 87.39. Adding 17.478 to 95.14 gives 112.618, cut
    // to 112.61; profit is 2 × 17.478 = 34.96.
    ExpectStored(margin(QStringLiteral("VIT")), 20, 17.48, 112.61, 34.96, 225.22);

    // The own 15 % is lower than the cap: it wins and the price is rounded.
    ASSERT_TRUE(price(flat(15, 0, 0)));
    // 87.39 × 15 % = 13.1085, and 95.14 + 13.1085 = 108.2485, rounded to 108.25; profit 26.22,
    // income 216.50.
    ExpectStored(margin(QStringLiteral("VIT")), 15, 13.11, 108.25, 26.22, 216.50);
}

TEST_F(PriceInvoiceTest, PercentIsTheFloatWidenedToFifteenDigits)
{
    add({QStringLiteral("A"), 0, 0, 0, 100, 1, 0});
    PricingSettings s = flat(0);
    s.marginControl = true;
    s.bands[2] = QStringLiteral("33,3");  // base 100 is in "От 50 до 500" — band 1
    s.bands[1] = QStringLiteral("33,3");
    ASSERT_TRUE(price(s));
    // 33,3 read as a float is 33.299999237…, stored widened to 15 significant digits, while the
    // margin still comes to 33.30.
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("A")).percent.toDouble(), 33.2999992370605);
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("A")).margin.toDouble(), 33.30);
}

// ---- The ten price types: which price the margin is taken of and added to.
// Prices: ПроизБезНДС 80, ПроизСНДС 88, ЦенаБезНДС 96, ЦенаСНДС 104; 25 %.
struct TypeCase {
    int type;
    double ordinaryBase, ordinaryAdded, vitalBase, vitalAdded;
};

class PriceTypeTest : public PriceInvoiceTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PriceTypeTest, UsesItsBaseAndAddedPrice)
{
    const TypeCase c = GetParam();
    // The vital line's caps are all 25 too: the cap applies, the price is truncated.
    ConfigRow(db()).set({{QStringLiteral("m50"), 25}, {QStringLiteral("o50d500"), 25}, {QStringLiteral("o500"), 25}});
    add({QStringLiteral("ORD"), 80, 88, 96, 104, 2, 0});
    add({QStringLiteral("VIT"), 80, 88, 96, 104, 2, 1});
    ASSERT_TRUE(price(flat(25, c.type)));
    // With all caps at 25, the vital line also takes 25 % of its base, so the margin is base / 4;
    // two units double profit and income. Type 1: ordinary 104 / 4 = 26 added to 96 gives 122, and
    // vital 80 / 4 = 20 added to 96 gives 116.
    const double a = c.ordinaryBase / 4, v = c.vitalBase / 4;
    ExpectStored(margin(QStringLiteral("ORD")), 25, a, c.ordinaryAdded + a, 2 * a, 2 * (c.ordinaryAdded + a));
    ExpectStored(margin(QStringLiteral("VIT")), 25, v, c.vitalAdded + v, 2 * v, 2 * (c.vitalAdded + v));
}

// For types 0 to 9, each case gives the ordinary base and added prices, then the vital ones.
INSTANTIATE_TEST_SUITE_P(Types, PriceTypeTest,
                         ::testing::Values(TypeCase{0, 104, 104, 88, 104}, TypeCase{1, 104, 96, 80, 96},
                                           TypeCase{2, 104, 96, 88, 96}, TypeCase{3, 104, 104, 80, 104},
                                           TypeCase{4, 104, 104, 104, 104}, TypeCase{5, 96, 96, 96, 96},
                                           TypeCase{6, 104, 104, 104, 104}, TypeCase{7, 104, 96, 104, 96},
                                           TypeCase{8, 104, 96, 104, 96}, TypeCase{9, 104, 104, 104, 104}));

// ---- Margin bands: strict tests, boundaries to the lower band, no band 7000..10000.
struct BandCase {
    double base;
    double percent;
};

class MarginBandTest : public PriceInvoiceTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(MarginBandTest, BasePicksItsBand)
{
    // flat(99) with band control on: the stored percent is the number of the band the base falls
    // in, or 0 where none applies. That 0 is also counted in outsideBands and noted in the status.
    const BandCase c = GetParam();
    add({QStringLiteral("A"), 0, 0, 0, c.base, 1, 0});
    PricingSettings s = flat(99);
    s.marginControl = true;
    s.kindOfPrice = 3;
    s.bands = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    const auto run = price(s);
    ASSERT_TRUE(run);
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("A")).percent.toDouble(), c.percent) << c.base;
    EXPECT_EQ(run->outsideBands, c.percent == 0 ? 1 : 0);
    EXPECT_EQ(ui.statuses.last().contains(QStringLiteral("без диапазона наценки")), c.percent == 0);
}

// Each limit belongs to the band below it: 50 to the first and 500 to the second. From 7000 to
// 10000 inclusive no band applies, and 10000.01 takes the sixth.
INSTANTIATE_TEST_SUITE_P(Bases, MarginBandTest,
                         ::testing::Values(BandCase{49.99, 1}, BandCase{50, 1}, BandCase{50.01, 2}, BandCase{499.99, 2},
                                           BandCase{500, 2}, BandCase{1000, 3}, BandCase{3000, 4}, BandCase{6999.99, 5},
                                           BandCase{7000, 0}, BandCase{7500, 0}, BandCase{10000, 0},
                                           BandCase{10000.01, 6}));

TEST_F(PriceInvoiceTest, OutsideEveryBandTheRetailPriceIsTheAddedPriceRounded)
{
    add({QStringLiteral("A"), 0, 0, 0, 7500.456, 1, 0});
    PricingSettings s = flat(30);
    s.marginControl = true;
    ASSERT_TRUE(price(s));
    // With no band the margin is 0, and the price is the added price 7500.456 rounded to kopecks,
    // 7500.46.
    ExpectStored(margin(QStringLiteral("A")), 0, 0, 7500.46, 0, 7500.46);
}

// ---- Vital caps: from config (automatic) or the three fields, by config.jvtype.
struct CapCase {
    double base;
    double automatic, manual, revised;  // revised: thresholds 100 / 1000
};

class VitalCapTest : public PriceInvoiceTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(VitalCapTest, CapBySourceAndThresholds)
{
    const CapCase c = GetParam();
    add({QStringLiteral("V"), 0, 0, 0, c.base, 1, 1});
    PricingSettings s = flat(30);
    ASSERT_TRUE(price(s));
    // Automatic caps come from config with thresholds 50 and 500, and manual caps are the three
    // text fields. The revised thresholds 100 and 1000 move 50.01 into the first band and 600 into
    // the second.
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), c.automatic) << "automatic " << c.base;
    s.jvAutomatic = false;
    s.manualCaps = {QStringLiteral("24"), QStringLiteral("19"), QStringLiteral("14")};
    ASSERT_TRUE(price(s));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), c.manual) << "manual " << c.base;
    s.jvLowThreshold = 100;
    s.jvHighThreshold = 1000;
    ASSERT_TRUE(price(s));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), c.revised) << "revised " << c.base;
}

INSTANTIATE_TEST_SUITE_P(Bases, VitalCapTest,
                         ::testing::Values(CapCase{30, 25, 24, 24}, CapCase{50, 25, 24, 24}, CapCase{50.01, 20, 19, 24},
                                           CapCase{500, 20, 19, 19}, CapCase{600, 15, 14, 19},
                                           CapCase{1000.01, 15, 14, 14}));

TEST_F(PriceInvoiceTest, VitalCapFollowsConfigJvType)
{
    // ПроизБезНДС 40 (first band) and ЦенаСНДС 600 (third): jvtype decides.
    add({QStringLiteral("V"), 40, 44, 540, 600, 1, 1});
    ConfigRow(db()).set({{QStringLiteral("jvtype"), 0}});
    ASSERT_TRUE(price(flat(30)));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), 25);
    ConfigRow(db()).set({{QStringLiteral("jvtype"), 3}});
    ASSERT_TRUE(price(flat(30)));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), 15);
    // Another value names no price: no cap, the own margin, still truncated.
    ConfigRow(db()).set({{QStringLiteral("jvtype"), 7}});
    ASSERT_TRUE(price(flat(30, 4, 1)));
    // Under jvtype 7 the own 30 % of ЦенаСНДС 600 gives margin 180 and price 780; with one unit,
    // profit and income match them.
    ExpectStored(margin(QStringLiteral("V")), 30, 180, 780, 180, 780);
}

TEST_F(PriceInvoiceTest, CapBelowOwnMarginTruncatesAboveItRounds)
{
    // ЦенаСНДС 95.14, band percent vs the cap 20, to 0.01, type 4:
    // 95.14 × 1.2 = 114.168 (truncated 114.16); × 1.15 = 109.411 (rounded 109.41).
    add({QStringLiteral("V"), 0, 0, 0, 95.14, 1, 1});
    PricingSettings s = flat(0);
    s.marginControl = true;
    s.bands[1] = QStringLiteral("25");
    ASSERT_TRUE(price(s));
    // One unit, so profit equals margin and income equals price.
    ExpectStored(margin(QStringLiteral("V")), 20, 19.03, 114.16, 19.03, 114.16);
    s.bands[1] = QStringLiteral("15,5");
    ASSERT_TRUE(price(s));
    // 95.14 × 15.5 % = 14.7467, 109.8867 rounds to 109.89.
    ExpectStored(margin(QStringLiteral("V")), 15.5, 14.75, 109.89, 14.75, 109.89);
}

TEST_F(PriceInvoiceTest, NullVitalFlagLeavesTheLineUntouched)
{
    // A NULL vital flag leaves N untouched: its earlier 7 / 107 stays, it is counted as untouched,
    // and it gets no storage row.
    add({QStringLiteral("N"), 0, 0, 0, 100, 1, QVariant()});
    add({QStringLiteral("O"), 0, 0, 0, 100, 1, 0});
    db().exec(QStringLiteral("UPDATE margin SET percent=7, margin=7, price=107, profit=7, income=107 WHERE code='N'"));
    const auto run = price(flat(20));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->priced, 1);
    EXPECT_EQ(run->untouched, 1);
    ExpectStored(margin(QStringLiteral("N")), 7, 7, 107, 7, 107);
    ExpectStored(margin(QStringLiteral("O")), 20, 20, 120, 20, 120);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM storage WHERE code='N'")).toInt(), 0);
}

TEST_F(PriceInvoiceTest, PricingTwiceGivesTheSameValuesAndOneStorageRowPerLine)
{
    add({QStringLiteral("A"), 0, 0, 0, 95.14, 2, 1});
    add({QStringLiteral("B"), 0, 0, 0, 123.45, 3, 0});
    ASSERT_TRUE(price(flat(25)));
    const StoredMargin a = margin(QStringLiteral("A")), b = margin(QStringLiteral("B"));
    ASSERT_TRUE(price(flat(25)));
    ExpectStored(margin(QStringLiteral("A")), a.percent.toDouble(), a.margin.toDouble(), a.price.toDouble(),
                 a.profit.toDouble(), a.income.toDouble());
    ExpectStored(margin(QStringLiteral("B")), b.percent.toDouble(), b.margin.toDouble(), b.price.toDouble(),
                 b.profit.toDouble(), b.income.toDouble());
    // A second run leaves one storage row per line, holding the invoice number and its date.
    EXPECT_EQ(storageRows(), 2);
    QSqlQuery q = db().exec(QStringLiteral("SELECT producer, doc, data, code FROM storage WHERE code='A'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Вельдана");
    EXPECT_EQ(q.value(1).toString(), kDoc);
    EXPECT_EQ(q.value(2).toString(), "2026-12-15");
}

TEST_F(PriceInvoiceTest, AFieldThatHoldsNoNumberChangesNothingAndIsNamed)
{
    add({QStringLiteral("A"), 0, 0, 0, 30, 1, 0});
    add({QStringLiteral("B"), 0, 0, 0, 95.14, 1, 0});
    db().exec(QStringLiteral("UPDATE margin SET percent=7, margin=1, price=2, profit=3, income=4"));
    PricingSettings s = flat(20);
    s.marginControl = true;
    s.bands[1] = QStringLiteral("2O");  // letter O typed for a zero
    try {
        price(s);
        FAIL() << "priced with a band that holds no number";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("«От 50 до 500 рублей»"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("«2O»")));
    }
    for (const char *code : {"A", "B"})
        ExpectStored(margin(QString::fromLatin1(code)), 7, 1, 2, 3, 4);
    EXPECT_EQ(storageRows(), 0);

    // A band no line falls in is not needed.
    s.bands[1] = QStringLiteral("20");
    s.bands[5] = QString();
    EXPECT_TRUE(price(s));
}

TEST_F(PriceInvoiceTest, AMissingRegionalCapOrManualCapIsNamed)
{
    add({QStringLiteral("V"), 0, 0, 0, 600, 1, 1});
    // A vital line at 600 needs the top regional cap, and with o500 NULL pricing throws AppError
    // naming it.
    ConfigRow(db()).set({{QStringLiteral("o500"), QVariant()}});
    EXPECT_THROW(
        {
            try {
                price(flat(20));
            } catch (const AppError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("«Свыше 500 рублей»"))) << e.message().toStdString();
                throw;
            }
        },
        AppError);
    PricingSettings s = flat(20);
    s.jvAutomatic = false;
    // An empty third manual cap fails the same way, and V is left unpriced.
    s.manualCaps = {QStringLiteral("25"), QStringLiteral("20"), QStringLiteral("")};
    EXPECT_THROW(price(s), AppError);
    EXPECT_TRUE(margin(QStringLiteral("V")).percent.isNull());
}

TEST_F(PriceInvoiceTest, NoRoundingOrPriceTypeChosenPricesNothing)
{
    add({QStringLiteral("A"), 0, 0, 0, 30, 1, 0});
    PricingSettings s = flat(20);
    // A roundType or priceType of -1 means none is chosen: no run, one message each, nothing
    // stored.
    s.roundType = -1;
    EXPECT_FALSE(price(s));
    s = flat(20);
    s.priceType = -1;
    EXPECT_FALSE(price(s));
    EXPECT_EQ(ui.messages, QStringList(2, QStringLiteral("Необходимо выбрать тип округления и наценки")));
    EXPECT_TRUE(margin(QStringLiteral("A")).percent.isNull());
}

TEST_F(PriceInvoiceTest, TypedTextThatIsNoNumberKeepsTheLine)
{
    const int a = AddLine(db(), kDoc, {QStringLiteral("A"), 0, 0, 0, 120, 1, 0});
    const PricingSettings s = flat(20);
    // A trailing comma is accepted: 2 % of 120 is 2.4, price 122.4; "2,5," is refused and the line
    // keeps those values.
    EXPECT_TRUE(pricing::TypePercent(db(), s, kDoc, a, QStringLiteral("2,"), ui));
    ExpectStored(margin(QStringLiteral("A")), 2, 2.4, 122.4, 2.4, 122.4);
    EXPECT_FALSE(pricing::TypePercent(db(), s, kDoc, a, QStringLiteral("2,5,"), ui));
    EXPECT_EQ(ui.messages.last(), "«2,5,» не число: наценка строки не изменена");
    ExpectStored(margin(QStringLiteral("A")), 2, 2.4, 122.4, 2.4, 122.4);
}

// ---- Lines a price type cannot price: the price the margin is taken of or
// added to is missing. Prices when present: ПроизБезНДС 80, ПроизСНДС 88,
// ЦенаБезНДС 96, ЦенаСНДС 104. Each row reads the types 0 to 9: "x" left
// unpriced, "." priced.
TEST_F(PriceInvoiceTest, LinesWithoutThePriceTheirTypeNeedsAreLeftUnpriced)
{
    const struct {
        const char *code;
        double m, mv, s, sv;
        int vital;
        const char *types;
    } lines[] = {
        {"V-NOMANUF", 0, 0, 96, 104, 1, "xxxx......"},       {"O-NOMANUF", 0, 0, 96, 104, 0, ".........."},
        {"V-NOMANUFVAT", 80, 0, 96, 104, 1, "x.x......."},   {"V-NOSUPPLIER", 80, 88, 0, 104, 1, ".xx..x.xx."},
        {"O-NOSUPPLIER", 80, 88, 0, 104, 0, ".xx..x.xx."},   {"V-NOSUPPLIERVAT", 80, 88, 96, 0, 1, "x..xx.xxxx"},
        {"O-NOSUPPLIERVAT", 80, 88, 96, 0, 0, "xxxxx.xxxx"}, {"O-ALL", 80, 88, 96, 104, 0, ".........."},
    };
    // Caps high enough never to matter, by "ЦенаСНДС" (0 on two lines: first band).
    ConfigRow(db()).set({{QStringLiteral("m50"), 90}, {QStringLiteral("o50d500"), 90}, {QStringLiteral("o500"), 90}});
    for (const auto &l : lines)
        add({QString::fromLatin1(l.code), l.m, l.mv, l.s, l.sv, 1, l.vital});
    for (int type = 0; type < 10; ++type) {
        SCOPED_TRACE(type);
        // Each type starts from blank margins and empty storage, so a line priced under an earlier
        // type cannot pass as priced under this one.
        db().exec(QStringLiteral("UPDATE margin SET percent=NULL, margin=NULL, price=NULL, profit=NULL, income=NULL"));
        db().exec(QStringLiteral("DELETE FROM storage"));
        const auto run = price(flat(25, type));
        ASSERT_TRUE(run);
        int unpriced = 0;
        for (const auto &l : lines) {
            const bool expectUnpriced = l.types[type] == 'x';
            unpriced += expectUnpriced ? 1 : 0;
            const QString code = QString::fromLatin1(l.code);
            EXPECT_EQ(margin(code).percent.isNull(), expectUnpriced) << l.code;
            EXPECT_EQ(
                db().scalar(QStringLiteral("SELECT count(*) FROM storage WHERE code=:c"), {{QStringLiteral("c"), code}})
                    .toInt(),
                expectUnpriced ? 0 : 1)
                << l.code;
        }
        // The run counts the unpriced lines, and the status note shows that count only when it is
        // above 0.
        EXPECT_EQ(run->unpriceable, unpriced);
        EXPECT_EQ(run->priced, int(std::size(lines)) - unpriced);
        const QString note = QStringLiteral("не расценено строк без цены, нужной для расчёта: %1").arg(unpriced);
        EXPECT_EQ(ui.statuses.last().contains(note), unpriced > 0) << ui.statuses.last().toStdString();
    }
}

TEST_F(PriceInvoiceTest, AnUnpriceableLineKeepsItsEarlierPricing)
{
    // Priced earlier under type 4; type 0 needs "ПроизСНДС", which it lacks.
    const int lineV = add({QStringLiteral("V"), 0, 0, 96, 104, 2, 1});
    // Type 4 prices V from ЦенаСНДС. The run under type 0 counts it unpriceable and leaves the
    // stored values as they were.
    ASSERT_TRUE(price(flat(20, 4)));
    const StoredMargin before = margin(QStringLiteral("V"));
    ASSERT_FALSE(before.percent.isNull());
    ASSERT_TRUE(price(flat(20, 0)));
    ExpectStored(margin(QStringLiteral("V")), before.percent.toDouble(), before.margin.toDouble(),
                 before.price.toDouble(), before.profit.toDouble(), before.income.toDouble());

    // By hand the same: a message, nothing stored.
    ui.messages.clear();
    EXPECT_FALSE(pricing::TypePercent(db(), flat(20, 0), kDoc, lineV, QStringLiteral("5"), ui));
    EXPECT_FALSE(pricing::EnterRetailPrice(db(), flat(20, 0), kDoc, lineV, QStringLiteral("120"), ui));
    EXPECT_EQ(ui.messages, QStringList(2, QStringLiteral("Строку нельзя расценить: нет цены «ПроизСНДС», от которой "
                                                         "считается наценка. Цена строки не изменена")));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), before.percent.toDouble());
}

TEST_F(PriceInvoiceTest, EnteredPriceMustBePlainDigitsAndNotNegative)
{
    const int lineA = add({QStringLiteral("A"), 0, 0, 0, 120, 1, 0});
    const PricingSettings s = flat(20);
    // Negative values, exponents, a leading plus and extra separators are each refused with
    // exactly one message and no stored price.
    const struct {
        const char *text;
        const char *message;
    } refused[] = {
        {"-150", "Цена не может быть отрицательной («-150»): цена строки не изменена"},
        {"-150,50", "Цена не может быть отрицательной («-150,50»): цена строки не изменена"},
        {"1e3", "«1e3» не число: цена строки не изменена"},
        {"1,5E2", "«1,5E2» не число: цена строки не изменена"},
        {"+150", "«+150» не число: цена строки не изменена"},
        {"150,0,0", "«150,0,0» не число: цена строки не изменена"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        EXPECT_FALSE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QString::fromUtf8(c.text), ui));
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(margin(QStringLiteral("A")).percent.isNull());
    }
    ui.messages.clear();
    // Surrounding spaces and a dot as the decimal separator are accepted, with no message and no
    // question.
    EXPECT_TRUE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QStringLiteral(" 150.5 "), ui));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("A")).price.toDouble(), 150.5);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.questions.isEmpty());
}

TEST_F(PriceInvoiceTest, PriceBelowCostIsStoredOnlyWhenConfirmed)
{
    // Type 1: the margin is added to "ЦенаБезНДС" 100, the cost of the line.
    const int lineA = add({QStringLiteral("A"), 0, 0, 100, 120, 2, 0});
    const PricingSettings s = flat(20, 1);
    // answers supplies the replies to questions in order, and false declines to save.
    ui.answers = {false};
    EXPECT_FALSE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QStringLiteral("95"), ui));
    EXPECT_EQ(ui.questions,
              QStringList{"Розничная цена 95,00 ниже закупочной 100,00 («ЦенаБезНДС»): наценка будет отрицательной! "
                          "Сохранить?"});
    EXPECT_TRUE(margin(QStringLiteral("A")).percent.isNull());

    ui.answers = {true};
    EXPECT_TRUE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QStringLiteral("95"), ui));
    // -5 over the base 120 ("ЦенаСНДС" for an ordinary line of type 1).
    const StoredMargin m = margin(QStringLiteral("A"));
    // −5 / 120 = −4.1666…%, stored as a widened float, hence the tight tolerance; profit is −10
    // for the two units.
    EXPECT_NEAR(m.percent.toDouble(), -4.16666650772095, 1e-12);
    EXPECT_DOUBLE_EQ(m.margin.toDouble(), -5);
    EXPECT_DOUBLE_EQ(m.price.toDouble(), 95);
    EXPECT_DOUBLE_EQ(m.profit.toDouble(), -10);

    // At the cost itself (0 %) and above it nothing is asked.
    ui.questions.clear();
    // 100 equals the cost, 0 % over it, so nothing is asked; nor for 130.
    EXPECT_TRUE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QStringLiteral("100"), ui));
    EXPECT_TRUE(pricing::EnterRetailPrice(db(), s, kDoc, lineA, QStringLiteral("130"), ui));
    EXPECT_TRUE(ui.questions.isEmpty());
}

TEST_F(PriceInvoiceTest, TypedPercentAboveAHundredIsStoredOnlyWhenConfirmed)
{
    const int lineO = add({QStringLiteral("O"), 0, 0, 0, 120, 1, 0});
    const int lineV = add({QStringLiteral("V"), 0, 0, 0, 95.14, 1, 1});
    const PricingSettings s = flat(20);
    ASSERT_TRUE(pricing::TypePercent(db(), s, kDoc, lineO, QStringLiteral("25"), ui));
    // A "0" typed onto 25 %: 250 % is asked about.
    ui.answers = {false};
    EXPECT_FALSE(pricing::TypePercent(db(), s, kDoc, lineO, QStringLiteral("250"), ui));
    // Declining keeps 25 %: margin 30 over 120, price 150. Accepting stores 250 %: margin 300,
    // price 420.
    EXPECT_EQ(ui.questions, QStringList{"Наценка строки станет 250 % — больше 100 %! Сохранить?"});
    ExpectStored(margin(QStringLiteral("O")), 25, 30, 150, 30, 150);
    ui.answers = {true};
    EXPECT_TRUE(pricing::TypePercent(db(), s, kDoc, lineO, QStringLiteral("250"), ui));
    ExpectStored(margin(QStringLiteral("O")), 250, 300, 420, 300, 420);

    // 100 % itself and a vital line held at its cap are not asked about.
    ui.questions.clear();
    EXPECT_TRUE(pricing::TypePercent(db(), s, kDoc, lineO, QStringLiteral("100"), ui));
    // V's typed 300 % is held to the cap 20, since 95.14 lies in the middle band, so nothing is
    // asked.
    EXPECT_TRUE(pricing::TypePercent(db(), s, kDoc, lineV, QStringLiteral("300"), ui));
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("V")).percent.toDouble(), 20);
    EXPECT_TRUE(ui.questions.isEmpty());
}

// A stop while the prices are written (after the first line is updated)
// leaves every line of the invoice as it was: one transaction.
TEST_F(PriceInvoiceTest, AStopWhileWritingLeavesEveryPriceAsItWas)
{
    add({QStringLiteral("A"), 0, 0, 0, 100, 1, 0});
    add({QStringLiteral("B"), 0, 0, 0, 200, 1, 0});
    ASSERT_TRUE(price(flat(10)));
    struct StopAfterFirstLine : RecordingInteraction {
        CancelToken *token = nullptr;
        void setProgress(int maximum, int position) override
        {
            RecordingInteraction::setProgress(maximum, position);
            if (position == 1)
                token->cancel();  // heard at the second line, after the first was written
        }
    } recorder;
    CancelToken token;
    recorder.token = &token;
    // Wrapping the recorder with the token lets the cancel surface inside PriceInvoice as
    // OperationCancelled.
    CancellableInteraction stoppable(recorder, token);
    EXPECT_THROW(pricing::PriceInvoice(db(), flat(30), kDoc, stoppable), OperationCancelled);
    // Both lines still hold the 10 % of the first run, and no transaction is left open.
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("A")).percent.toDouble(), 10);
    EXPECT_DOUBLE_EQ(margin(QStringLiteral("B")).percent.toDouble(), 10);
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
