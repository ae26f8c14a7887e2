// Barcodes, the vital mark and the two tag sizes on the price tags' model.
#include "documents/Barcode.h"
#include "documents/Ean13.h"
#include "documents/PriceTags.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

TEST(PriceTagBarcodeTest, CheckDigit)
{
    struct Case {
        const char *code;
        bool valid;
    } const cases[] = {
        {"4006381333931", true},
        {"5901234123457", true},
        {"4602565000189", true},
        {"0000000000000", true},
        {"4602565000183", false},  // check digit off by one product
        {"5901234123450", false},
        {"460256500018", false},    // twelve digits
        {"46025650001890", false},  // fourteen
        {"46025650001A9", false},
        {" 4006381333931", false},  // blanks are the reader's to trim
        {"", false},
        {"٤٠٠٦٣٨١٣٣٣٩٣١", false},  // digits of another script
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidEan13(QString::fromUtf8(c.code)), c.valid) << c.code;
}

// One line of `count` tags.
PriceTags tagsOf(TagSize size, int count, const QString &ean, bool vital)
{
    PriceTags tags{"Аптека №1", "N5", "01.12.2026", {}, size};
    tags.lines.append({"Аспирин Кардио табл. 100мг №28", "126", "Байер", "Германия", "01.2028", count, ean, vital});
    return tags;
}

int count(const Document &d, ObjectKind kind, const QString &text = {})
{
    int n = 0;
    for (const ReportPage &p : d.pages)
        for (const ReportObject &o : p.objects)
            n += o.kind == kind && (text.isNull() || o.text == text);
    return n;
}

TEST(PriceTagBarcodeTest, SizesBarcodesAndTheVitalMark)
{
    const double mm = kUnitsPerInch / 25.4;
    struct Case {
        TagSize size;
        int perPage;
        double module;  // report units
    } const cases[] = {
        {TagSize::Grid5x8, 40, 1.0},        // 0.265 mm, 80 % of 0.33 mm
        {TagSize::Grid3x8, 24, 0.33 * mm},  // the nominal module
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(tagSizeName(c.size).toStdString());
        const Document full = buildPriceTags(tagsOf(c.size, c.perPage, "4006381333931", true));
        ASSERT_EQ(full.pages.size(), 1);
        EXPECT_EQ(buildPriceTags(tagsOf(c.size, c.perPage + 1, "4006381333931", true)).pages.size(), 2);
        EXPECT_EQ(count(full, ObjectKind::Text, "ЖНВЛП"), c.perPage);
        // Each tag: 30 bars of the symbol inside its outline, the narrowest
        // one module wide, 95 modules from the first bar's left to the last's right.
        QList<const ReportObject *> outlines, bars;
        for (const ReportObject &o : full.pages[0].objects) {
            if (o.kind == ObjectKind::Rectangle)
                outlines.append(&o);
            if (o.kind == ObjectKind::Bar)
                bars.append(&o);
        }
        ASSERT_EQ(outlines.size(), c.perPage);
        ASSERT_EQ(bars.size(), 30 * c.perPage);
        for (int t = 0; t < c.perPage; ++t) {
            const ReportObject &tag = *outlines[t];
            double left = 1e9, right = -1e9, narrowest = 1e9;
            for (int b = 30 * t; b < 30 * (t + 1); ++b) {
                const ReportObject &bar = *bars[b];
                EXPECT_TRUE(bar.left >= tag.left && bar.top >= tag.top && bar.left + bar.width <= tag.left + tag.width
                            && bar.top + bar.height <= tag.top + tag.height);
                left = std::min(left, bar.left);
                right = std::max(right, bar.left + bar.width);
                narrowest = std::min(narrowest, bar.width);
            }
            EXPECT_NEAR(narrowest, c.module, 1e-3);
            EXPECT_NEAR(right - left, 95 * c.module, 1e-3);
        }
        // A wrong check digit, a short code or none: no bars, and the tag is the plain one.
        for (const QString &ean : {QString("4006381333932"), QString("400638133393"), QString()}) {
            const Document plain = buildPriceTags(tagsOf(c.size, 2, ean, false));
            EXPECT_EQ(count(plain, ObjectKind::Bar), 0) << ean.toStdString();
            EXPECT_EQ(count(plain, ObjectKind::Text, "ЖНВЛП"), 0);
        }
    }
    // A name that needs the small tag's room gets it and the barcode gives
    // way; the wide tag has room for both.
    for (const Case &c : cases) {
        PriceTags tags = tagsOf(c.size, 1, "4006381333931", false);
        tags.lines[0].name =
            QString("Амоксициллин + Клавулановая кислота Экспресс таблетки диспергируемые ").repeated(2);
        tags.lines[0].manufacturer = "Гедеон Рихтер-Рус ЗАО для ОАО Фармацевтический завод Эгис [Венгрия]";
        EXPECT_EQ(count(buildPriceTags(tags), ObjectKind::Bar), c.size == TagSize::Grid5x8 ? 0 : 30);
    }
    // The wide tag prints the digits under the bars.
    const Document wide = buildPriceTags(tagsOf(TagSize::Grid3x8, 1, "4006381333931", false));
    EXPECT_EQ(count(wide, ObjectKind::Text, "4"), 1);
    EXPECT_EQ(count(wide, ObjectKind::Text, "006381"), 1);
    EXPECT_EQ(count(wide, ObjectKind::Text, "333931"), 1);
}

TEST(PriceTagBarcodeTest, SizeNames)
{
    for (TagSize size : kTagSizes)
        EXPECT_EQ(tagSizeByName(tagSizeName(size)), size);
    EXPECT_EQ(tagSizeByName("small"), std::nullopt);
    EXPECT_EQ(tagSizeName(TagSize::Grid3x8), "3x8");
}

}  // namespace
