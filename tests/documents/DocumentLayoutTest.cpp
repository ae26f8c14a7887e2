/*
 * Builds every printable document, at row counts around its page breaks and with texts as long as
 * real ones, and checks the rules a printed page has to keep. Every object stays inside a 5 mm
 * margin, no two text boxes overlap, and every text fits its box at no less than kLegibleFloor.
 * Sums stay on one line, and the totals equal the sums of the printed rows. measured lays text out
 * again at 1200 dpi, apart from fitText, so a font size that only fits at the fitter's own
 * resolution fails. Printed money is read back to whole kopecks so that rows and footers are
 * compared exactly.
 */
#include "core/AppError.h"
#include "documents/ObjectTable.h"
#include "documents/OrderPrintouts.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/StoredText.h"
#include "documents/TextFit.h"
#include "documents/Torg12.h"
#include "documents/Upd.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace documents;

namespace {

// Texts as long as real ones get: a product name of 121 characters with its
// dosage and pack at the end, a series of 22, a manufacturer with its plant.
const QString kLongName = QStringLiteral("Амоксициллин + Клавулановая кислота Экспресс таблетки диспергируемые 875 мг"
                                         " + 125 мг № 14 в блистерах, упаковка картонная");
// A 22-character series, checked in its own narrow column below.
const QString kLongSeries = QStringLiteral("SER1234567890ABCDEFGHI");
// A manufacturer long enough to need shrinking or wrapping on a price tag and in the pricing
// sheet.
const QString kLongManufacturer = QStringLiteral("Гедеон Рихтер-Рус ЗАО для ОАО Фармацевтический завод Эгис [Венгрия]");

// Every field of the contractor is long, filling the header blocks of TORG-12, UPD and the pricing
// sheet.
Contractor longContractor()
{
    return {QStringLiteral("Общество с ограниченной ответственностью \"Вельдана-Фарм Сибирь\""),
            QStringLiteral("634050, Томская область, г. Томск, проспект Ленина, дом 1, строение 2, офис 345"),
            QStringLiteral("40702810000000000001"),
            QStringLiteral("ПАО \"Сибирский банк развития и реконструкции\""),
            QStringLiteral("30101810000000000002"),
            QStringLiteral("046902002"),
            QStringLiteral("Константинопольский К.К."),
            QStringLiteral("Преображенская-Волконская П.П."),
            QStringLiteral("Верхнеднепровская В.В.")};
}

InvoiceRecord longInvoice()
{
    return {QStringLiteral("ВЮ-000377/12"), QStringLiteral("01.12.2026"), QStringLiteral("Д-114/25-ОПТ"),
            QStringLiteral("09.01.2025"),   QStringLiteral("01.12.2026"), QStringLiteral("31.12.2026"),
            QStringLiteral("Вельдана")};
}

// Each of the lines carries the same long name and series and seven-digit money texts, so every
// row stresses its columns at once.
Torg12 longTorg12(int lines)
{
    Torg12 t{longInvoice(),
             longContractor(),
             longContractor(),
             QStringLiteral("12345678"),
             QStringLiteral("ООО \"Вельдана-Фарм\", 634050, г. Томск, пр. Ленина, 1, тел. +7 (3822) 00-00-00"),
             {}};
    for (int i = 0; i < lines; ++i)
        t.lines.append({kLongName, kLongSeries, "100", "1234,57", "10", "12345,68", "123456,79", "0", "0", "0",
                        "1358,02", "135802,47"});
    return t;
}

// The УПД also prints each line's code, country and customs declaration.
Torg12 longUpd(int lines)
{
    // Builds on the TORG-12 lines and adds the three columns that only the УПД prints.
    Torg12 t = longTorg12(lines);
    for (Torg12Line &line : t.lines) {
        line.code = QStringLiteral("1234567890");
        line.country = QStringLiteral("Великобритания");
        line.gtd = QStringLiteral("10130010/031126/1234567");
    }
    return t;
}

// The footers are taken with footerSum over the lines' profit and income, as they are in the other
// tests of this file.
PricingSheet longPricingSheet(int lines)
{
    PricingSheet s{longInvoice(), longContractor(), longContractor(), {}, {}, {}};
    for (int i = 0; i < lines; ++i)
        s.lines.append({kLongName, kLongManufacturer, kLongSeries, "01.06.2027", true, "100", "1358,02", "20",
                        "1629,63", "27160,50", "162962,90"});
    s.profitTotal = footerSum(s.lines, &PricingLine::profit);
    s.incomeTotal = footerSum(s.lines, &PricingLine::income);
    return s;
}

// One tag line printed count times; 41 copies are used in everyDocument.
PriceTags longTags(int count)
{
    return {QStringLiteral("ООО \"Аптека Демо\", г. Томск"),
            QStringLiteral("ВЮ-000377/12"),
            QStringLiteral("01.12.2026"),
            {{kLongName, "123456,78", kLongManufacturer, "Венгрия", "01.06.2027", count}}};
}

CurrentOrderPrint longCurrentOrder(int lines)
{
    // Each order line has the long name and the widest quantity and sum texts used here.
    CurrentOrderPrint o{QDate(2026, 12, 15), {}};
    for (int i = 0; i < lines; ++i)
        o.lines.append({kLongName, "01.06.2027", "100000", "1000", "1234567,89"});
    return o;
}

SentOrderPrint longSentOrder(int lines)
{
    SentOrderPrint o{QStringLiteral("14.12.2026"), QStringLiteral("123456789,5"), {}};
    for (int i = 0; i < lines; ++i)
        o.lines.append({kLongName, "123456,78", "1000", "123456780"});
    return o;
}

// Every import line has the long name, a 19-digit code and a quantity.
QList<ImportListLine> longImportList(int lines)
{
    QList<ImportListLine> l;
    for (int i = 0; i < lines; ++i)
        l.append({kLongName, QStringLiteral("4600000000000000001"), QStringLiteral("1000")});
    return l;
}

// Pairs a built document with a label for SCOPED_TRACE, so a failure names the document and its
// row count.
struct NamedDocument {
    QString what;
    Document doc;
};

// Every document at the row counts around its page breaks, with long texts.
QList<NamedDocument> everyDocument()
{
    QList<NamedDocument> docs;
    for (int n : {0, 1, 3, 4, 8, 10, 11, 24, 25, 32, 33, 60})
        docs.append({QStringLiteral("ТОРГ-12, строк %1").arg(n), buildTorg12(longTorg12(n))});
    for (int n : {0, 1, 2, 3, 14, 15, 24, 25, 36})
        docs.append({QStringLiteral("УПД, строк %1").arg(n), buildUpd(longUpd(n))});
    for (int n : {0, 1, 7, 8, 9, 27, 28, 31})
        docs.append({QStringLiteral("расценка, строк %1").arg(n), buildPricingSheet(longPricingSheet(n))});
    docs.append({QStringLiteral("ценники"), buildPriceTags(longTags(41))});
    // Every tag size is built with an EAN and the vital mark set, so the barcode and its marks are
    // laid out too.
    for (TagSize size : kTagSizes) {
        PriceTags tags = longTags(41);
        tags.size = size;
        tags.lines[0].ean = QStringLiteral("4006381333931");
        tags.lines[0].vital = true;
        docs.append({QStringLiteral("ценники со штрихкодом, ") + tagSizeName(size), buildPriceTags(tags)});
    }
    for (int n : {1, 25, 26, 56, 57})
        docs.append({QStringLiteral("заказ, строк %1").arg(n), buildCurrentOrder(longCurrentOrder(n))});
    for (int n : {1, 10, 11, 29, 30, 33})
        docs.append({QStringLiteral("заявка, строк %1").arg(n), buildSentOrder(longSentOrder(n))});
    docs.append({QStringLiteral("отказы"),
                 buildImportList(QStringLiteral("Отказы по заказу от "), QDate(2026, 12, 15), longImportList(60))});
    return docs;
}

// Spells the object kind in failure messages; "?" is returned for a value outside the enumerators.
const char *kindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Text:
        return "text";
    case ObjectKind::Rectangle:
        return "rectangle";
    case ObjectKind::HorizontalLine:
        return "horizontal line";
    case ObjectKind::VerticalLine:
        return "vertical line";
    case ObjectKind::Picture:
        return "picture";
    case ObjectKind::Bar:
        return "bar";
    }
    return "?";
}

// Describes an object by kind, box and the first 40 characters of its text, for failure messages.
std::string describe(const ReportObject &o)
{
    return QStringLiteral("%1 (%2, %3, %4 x %5) \"%6\"")
        .arg(QLatin1String(kindName(o.kind)))
        .arg(o.left)
        .arg(o.top)
        .arg(o.width)
        .arg(o.height)
        .arg(o.text.left(40))
        .toStdString();
}

// An office printer prints whole what stands 5 mm inside the sheet.
TEST(DocumentLayoutTest, EveryObjectStandsInsideTheSheetsMargin)
{
    // 5 mm × 3.77953 units per mm (96 units per inch / 25.4) ≈ 18.9 units from each edge.
    constexpr double kMargin = 5 * 3.77953;
    for (const NamedDocument &d : everyDocument()) {
        SCOPED_TRACE(d.what.toStdString());
        for (qsizetype p = 0; p < d.doc.pages.size(); ++p) {
            const ReportPage &page = d.doc.pages[p];
            for (const ReportObject &o : page.objects) {
                // The whole box has to lie inside the margin, not only its top-left corner.
                const bool inside = o.left >= kMargin && o.top >= kMargin && o.left + o.width <= page.width() - kMargin
                                    && o.top + o.height <= page.height() - kMargin;
                EXPECT_TRUE(inside) << "page " << p + 1 << ": " << describe(o);
            }
        }
    }
}

// No text box lies over another, so no text prints over another: the
// manufacturer ends at the series column, a label ends where its value begins.
TEST(DocumentLayoutTest, TextBoxesDoNotOverlap)
{
    // Boxes that meet edge to edge, or overlap by less than 0.01 unit, count as touching. An
    // overlap is reported only when both the across and the down intersections exceed this.
    constexpr double kTouch = 0.01;
    for (const NamedDocument &d : everyDocument()) {
        SCOPED_TRACE(d.what.toStdString());
        for (qsizetype p = 0; p < d.doc.pages.size(); ++p) {
            QList<const ReportObject *> texts;
            for (const ReportObject &o : d.doc.pages[p].objects)
                if (o.kind == ObjectKind::Text)
                    texts.append(&o);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                for (qsizetype j = i + 1; j < texts.size(); ++j) {
                    const ReportObject &a = *texts[i], &b = *texts[j];
                    // The length of the intersection on each axis; it is zero or negative when the
                    // boxes only meet or lie apart. For a at left 0, width 100 and b at left 100,
                    // across is 0.
                    const double across = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
                    const double down = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
                    EXPECT_FALSE(across > kTouch && down > kTouch)
                        << "page " << p + 1 << ": " << describe(a) << " over " << describe(b);
                }
            }
        }
    }
}

// Text is measured here on its own, at another resolution than the fitting
// uses: what the model's font size lays out must stay inside the box.
QSizeF measured(const ReportObject &o)
{
    constexpr double dpi = 1200;
    // A 1×1 image gives QFontMetricsF its resolution. 1200 / 0.0254 ≈ 47244.09 dots per metre,
    // rounded to 47244.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        return image;
    }();
    QFont font(QStringLiteral("Liberation Sans"));
    // With hinting off, glyph sizes scale with the resolution and are not snapped to pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(o.fontSize);
    font.setBold(o.bold);
    // One device pixel at 1200 dpi is 96/1200 = 0.08 units, the units the report boxes use.
    const double toUnits = 96 / dpi;
    // TextWrapAnywhere wins over word wrap; with neither flag, the text is measured as a single
    // line.
    const int wrap = o.wrapAnywhere ? Qt::TextWrapAnywhere : o.wordWrap ? Qt::TextWordWrap : 0;
    const QRectF r =
        QFontMetricsF(font, &device).boundingRect(QRectF(0, 0, (o.width - 2 * kTextGapX) / toUnits, 1e9), wrap, o.text);
    return {r.width() * toUnits, r.height() * toUnits};
}

void expectFitsItsBox(const ReportObject &o)
{
    const QSizeF size = measured(o);
    // A tolerance of 0.05 unit absorbs rounding between the two measurements.
    EXPECT_LE(size.width(), o.width - 2 * kTextGapX + 0.05) << describe(o) << " at " << o.fontSize << " pt";
    EXPECT_LE(size.height(), o.height - 2 * kTextGapY + 0.05) << describe(o) << " at " << o.fontSize << " pt";
}

TEST(DocumentLayoutTest, ALongTextIsDrawnSmallerUntilItFitsItsBox)
{
    // Each case gives a box, a text and its starting size. It also states whether fitText has to
    // shrink the text and whether the text must stay on one line.
    struct Case {
        const char *what;
        double width, height;
        QString text;
        double size;
        bool oneLine;  // must stay on one line (a tag's price)
        bool smaller;  // drawn below its own size
    } const cases[] = {
        {"a short name keeps its size", 410, 30, "Аспирин", 8, false, false},
        {"a long name in a TORG-12 row", 410, 30, kLongName + " " + kLongName.left(60), 8, false, true},
        {"a long name in a pricing sheet row", 310, 30, kLongName, 8, false, true},
        {"a long name in an order row", 480, 30, kLongName, 10, false, true},
        {"a 22-character series in its column", 60, 30, kLongSeries, 8, false, true},
        {"a seven-digit sum in a narrow column", 50, 30, "1358024,79", 8, false, true},
        {"a price on a tag", 130, 20, "1234567,89 Руб.", 13, true, true},
        {"a short price on a tag keeps its size", 130, 20, "126,00 Руб.", 13, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportObject o;
        o.width = c.width;
        o.height = c.height;
        o.text = c.text;
        o.fontSize = c.size;
        // A one-line case is set bold and unwrapped, the way a tag's price is.
        o.bold = c.oneLine;
        o.wordWrap = !c.oneLine;
        fitText(o);
        EXPECT_EQ(o.fontSize < c.size, c.smaller) << o.fontSize;
        EXPECT_GE(o.fontSize, kLegibleFloor);
        expectFitsItsBox(o);
        if (c.oneLine) {
            EXPECT_FALSE(o.wordWrap);
            // A single line is at most 1.2 × the font size in units. 13 pt × 96/72 ≈ 17.3 units
            // allows about 20.8.
            EXPECT_LE(measured(o).height(), o.fontSize * 96 / 72 * 1.2) << "one line";
        }
    }
}

TEST(DocumentLayoutTest, EveryTextOfEveryDocumentFitsItsBoxAtALegibleSize)
{
    for (const NamedDocument &d : everyDocument()) {
        SCOPED_TRACE(d.what.toStdString());
        for (const ReportPage &page : d.doc.pages) {
            for (const ReportObject &o : page.objects) {
                // Empty and blank texts are skipped, because they have nothing to fit.
                if (o.kind != ObjectKind::Text || o.text.trimmed().isEmpty())
                    continue;
                EXPECT_GE(o.fontSize, kLegibleFloor) << describe(o);
                expectFitsItsBox(o);
            }
        }
    }
}

TEST(DocumentLayoutTest, ATagShowsTheWholeNameAndThePriceOnOneLine)
{
    // 121 + 1 + 121 = 243 characters.
    const QString huge = kLongName + QStringLiteral(" ") + kLongName;  // 243 characters, longer than any
    for (const QString &name : {kLongName, huge}) {
        SCOPED_TRACE(name.size());
        PriceTags tags = longTags(1);
        tags.lines[0].name = name;
        const Document d = buildPriceTags(tags);
        const ReportObject *nameBox = nullptr, *price = nullptr, *maker = nullptr;
        for (const ReportObject &o : d.pages[0].objects) {
            // The boxes are found by their text: the name exactly, the price with its "Руб."
            // suffix, and the manufacturer by its first word.
            if (o.text == name)
                nameBox = &o;
            if (o.text == "123456,78 Руб.")
                price = &o;
            if (o.text.startsWith("Гедеон"))
                maker = &o;
        }
        ASSERT_TRUE(nameBox && price && maker);
        expectFitsItsBox(*nameBox);
        EXPECT_LE(nameBox->top + nameBox->height, price->top) << "the price below the name";
        EXPECT_LE(price->top + price->height, maker->top) << "the manufacturer below the price";
        // 20 + 93 = 113, the line at which the country is printed.
        EXPECT_LE(maker->top + maker->height, 20 + 93) << "above the country's line";
        EXPECT_FALSE(price->wordWrap);
        expectFitsItsBox(*price);
        if (name == kLongName) {  // a name too long for any tag leaves its manufacturer one small line
            EXPECT_GE(nameBox->fontSize, kLegibleFloor);
            expectFitsItsBox(*maker);
        }
    }
}

// The kopecks a printed money text stands for.
qint64 kopecks(const QString &printed)
{
    bool ok = false;
    const double v = QString(printed).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << printed.toStdString();
    return qRound64(v * 100);
}

// Each TORG-12 total is the sum of what its column prints, and columns 11 and
// 13 add up to column 15 in every row and in "Всего", also where the stored
// values have more decimals than print and their own sums round otherwise.
TEST(DocumentLayoutTest, Torg12ColumnTotalsAddUpOnPaper)
{
    // One TORG-12 row as stored: its quantity, the producer's price, the rate, the VAT, the sum
    // without VAT and the row's sum.
    struct Line {
        const char *quantity, *priceProducer, *nds, *vat, *withoutVat, *summ;
    };
    struct Case {
        const char *what;
        QList<Line> lines;  // repeated `times`
        int times;
        const char *totalWithoutVat, *totalVat, *total;
    } const cases[] = {
        {"the supplier's price times the quantity is not the row's sum",
         {{"3", "95,4545", "10", "28,64", "286,36", "315"}},
         30,
         "8590,80",
         "859,20",
         "9450,00"},
        {"sums of three decimals each rounding up",
         {{"1", "0,125", "10", "0,0125", "0,125", "0,1375"}},
         1000,
         "130,00",
         "10,00",
         "140,00"},
        {"decimal halves that are not binary ones",
         {{"1", "3047,025", "10", "304,7025", "3047,025", "3351,7275"}},
         100,
         "304703,00",
         "30470,00",
         "335173,00"},
        {"sums of three decimals each rounding down",
         {{"1", "0,1", "10", "0,0104", "0,1036", "0,114"}},
         1000,
         "100,00",
         "10,00",
         "110,00"},
        {"rates 10, 20 and 0 on many pages",
         {{"2", "45,4545", "10", "9,09", "90,91", "100"},
          {"1", "83,3333", "20", "16,667", "83,333", "100"},
          {"5", "10", "0", "", "50", "50"}},
         40,
         "8969,60",
         "1030,40",
         "10000,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The note has no contractors and no second contractor (std::nullopt), because only the
        // money columns are checked.
        Torg12 note{longInvoice(), {}, std::nullopt, {}, {}, {}};
        for (int i = 0; i < c.times; ++i) {
            for (const Line &l : c.lines) {
                // The rate-specific columns are left empty and then filled from vatColumnsFor: the
                // 10% pair, the standard-rate pair, or the zero-rate sum.
                Torg12Line line{"Товар", "A1", l.quantity, l.priceProducer, l.nds, "", "", "", "", "", "", l.summ};
                if (vatColumnsFor(line.nds) == VatColumns::Ten) {
                    line.nds10 = l.vat;
                    line.sumWithNds10 = l.withoutVat;
                } else if (vatColumnsFor(line.nds) == VatColumns::Standard) {
                    line.nds18 = l.vat;
                    line.sumWithNds18 = l.withoutVat;
                } else {
                    line.summ0 = l.withoutVat;
                }
                note.lines.append(line);
            }
        }
        const Document d = buildTorg12(note);
        // Rows are 30 high, the "Всего" cells 15; columns 11, 13 and 15.
        qint64 rows11 = 0, rows13 = 0, rows15 = 0;
        QString total11, total13, total15;
        int rows = 0;
        for (const ReportPage &page : d.pages) {
            // Cells are grouped by their top and then by their left. A row's three columns share
            // one key.
            QMap<double, QMap<double, QString>> byTop;
            // The "Всего" cells are the bold ones, set apart by half a unit.
            for (const ReportObject &o : page.objects)
                if (o.kind == ObjectKind::Text && (o.left == 845 || o.left == 935 || o.left == 1025)
                    && (o.height == 30 || (o.height == 15 && o.bold)))
                    byTop[o.top + (o.height == 15 ? 0.5 : 0)][o.left] = o.text;
            for (auto it = byTop.begin(); it != byTop.end(); ++it) {
                const QMap<double, QString> &cells = it.value();
                // Only keys where all three columns printed count as a row or as the total.
                if (cells.size() != 3)
                    continue;
                if (it.key() != std::floor(it.key())) {  // the "Всего" row
                    total11 = cells[845], total13 = cells[935], total15 = cells[1025];
                    continue;
                }
                ++rows;
                // Case 2: 0,125 prints 0,13 and 0,0125 prints 0,01, so 0,13 + 0,01 = 0,14. The
                // 1000 rows then total 130,00 + 10,00 = 140,00, not the stored sum 137,50.
                const qint64 a = kopecks(cells[845]), b = kopecks(cells[935]), s = kopecks(cells[1025]);
                EXPECT_EQ(a + b, s) << "row at " << it.key() << ": " << cells[845].toStdString() << " + "
                                    << cells[935].toStdString() << " != " << cells[1025].toStdString();
                rows11 += a, rows13 += b, rows15 += s;
            }
        }
        // Every note line has to show up as exactly one counted row across all the pages.
        EXPECT_EQ(rows, note.lines.size());
        EXPECT_EQ(kopecks(total11), rows11);
        EXPECT_EQ(kopecks(total13), rows13);
        EXPECT_EQ(kopecks(total15), rows15);
        EXPECT_EQ(kopecks(total11) + kopecks(total13), kopecks(total15));
        // Case 4 works the other way: 0,1036 prints 0,10, 0,0104 prints 0,01 and 0,114 prints
        // 0,11, so 1000 rows give 100,00, 10,00 and 110,00.
        EXPECT_EQ(total11, c.totalWithoutVat);
        EXPECT_EQ(total13, c.totalVat);
        EXPECT_EQ(total15, c.total);
    }
}

// A sum broken over two lines reads as two numbers ("19341615,8" and "2"):
// every printed sum and total stays on one line of its box, drawn smaller.
TEST(DocumentLayoutTest, NoSumIsBrokenOverTwoLines)
{
    Torg12 note{longInvoice(), {}, std::nullopt, {}, {}, {}};
    PricingSheet sheet{longInvoice(), {}, std::nullopt, {}, {}, {}};
    // Each of the 1000 rows prints a 9-character sum such as 191674,44, while the totals reach 12
    // characters, such as 191674440,00.
    for (int i = 0; i < 1000; ++i) {
        note.lines.append(
            {"Товар", "A1", "250", "7425,85", "10", "19341,62", "172332,82", "", "", "", "8168,43", "191674,44"});
        sheet.lines.append(
            {"Товар", "Завод", "A1", "01.2028", false, "250", "7425,85", "25", "9282,30", "40172,35", "231846,13"});
    }
    sheet.profitTotal = footerSum(sheet.lines, &PricingLine::profit);
    sheet.incomeTotal = footerSum(sheet.lines, &PricingLine::income);
    // Matches a money text: an optional minus, digits, a comma and exactly two decimals.
    const QRegularExpression money(QStringLiteral("^-?\\d+,\\d\\d$"));
    for (const Document &d : {buildTorg12(note), buildPricingSheet(sheet)}) {
        SCOPED_TRACE(d.title.toStdString());
        QStringList totals;
        for (const ReportPage &page : d.pages) {
            for (const ReportObject &o : page.objects) {
                if (o.kind != ObjectKind::Text || !money.match(o.text).hasMatch())
                    continue;
                // Only bold money texts of 11 or more characters are collected, which here are the
                // footers; no row's sum is that long.
                if (o.bold && o.text.size() >= 11)
                    totals << o.text;
                EXPECT_FALSE(o.wordWrap || o.wrapAnywhere) << describe(o);
                EXPECT_LE(measured(o).height(), o.fontSize * 96 / 72 * 1.2) << describe(o) << " on one line";
                expectFitsItsBox(o);
            }
        }
        EXPECT_EQ(totals, d.title.startsWith(QStringLiteral("ТОВАРНАЯ"))
                              ? QStringList({"172332820,00", "19341620,00", "191674440,00"})
                              : QStringList({"40172350,00", "231846130,00"}));
    }
}

TEST(DocumentLayoutTest, MoneyPrintsWithTwoDecimalsRoundedAsWritten)
{
    struct Case {
        double value;
        const char *printed;
    } const cases[] = {
        {105, "105,00"},       {0.1, "0,10"},
        {3047.025, "3047,03"}, {1.005, "1,01"},
        {2.675, "2,68"},       {0.125, "0,13"},
        {-1.005, "-1,01"},     {0.1 + 0.2, "0,30"},
        {0.004, "0,00"},       {-0.004, "0,00"},
        {1e-9, "0,00"},        {1234567.894, "1234567,89"},
        {33908.9, "33908,90"}, {999999999.995, "1000000000,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(money2(c.value), c.printed) << c.value;
    // An empty text stays empty, a dotted number is printed with a comma and two decimals, and a
    // text that is not a number passes through unchanged.
    EXPECT_EQ(moneyText(""), "");
    EXPECT_EQ(moneyText("33908.9"), "33908,90");
    EXPECT_EQ(moneyText("нет"), "нет");

    // A total that 64 bits of kopecks cannot hold stops the print instead of
    // printing "0,00" (two lines of 2 576 980 376 378 525 184 rubles did).
    for (const QStringList &rows :
         {QStringList{"2576980376378525184,00", "2576980376378525184,00"}, QStringList{"1e20"}}) {
        PrintedTotal total;
        EXPECT_THROW(for (const QString &r : rows) total.add(r, "income"), AppError) << rows.join(' ').toStdString();
    }
    PrintedTotal large;
    // Each add is 4503599627370496 kopecks, that is 2^52. Their sum, 2^53, has to print digit for
    // digit.
    large.add("45035996273704,96", "income");
    large.add("45035996273704,96", "income");
    EXPECT_EQ(large.text(), "90071992547409,92");
}

// The pricing sheet's and the current order's totals are likewise the sums of
// their printed rows.
TEST(DocumentLayoutTest, PricingSheetAndOrderTotalsAreTheSumsOfThePrintedRows)
{
    PricingSheet sheet{longInvoice(), {}, std::nullopt, {}, {}, {}};
    for (int i = 0; i < 1000; ++i)
        sheet.lines.append({"Товар", "Завод", "A1", "01.2028", false, "1", "10", "20", "12,1", "2,125", "12,125"});
    sheet.profitTotal = footerSum(sheet.lines, &PricingLine::profit);
    sheet.incomeTotal = footerSum(sheet.lines, &PricingLine::income);
    EXPECT_EQ(sheet.profitTotal, "2130,00");  // 1000 x 2,13, not 2125,00
    EXPECT_EQ(sheet.incomeTotal, "12130,00");

    const Document d = buildPricingSheet(sheet);
    int rows = 0;
    for (const ReportObject &o : d.pages.last().objects) {
        // On the last page the bold text at left 1005 is the profit footer; the plain ones are the
        // rows.
        if (o.left == 1005 && o.bold) {
            EXPECT_EQ(o.text, "2130,00");
        }
        rows += o.left == 1005 && o.text == "2,13";
    }
    EXPECT_GT(rows, 0);

    CurrentOrderPrint order{QDate(2026, 12, 15), {}};
    for (int i = 0; i < 100; ++i)
        order.lines.append({"Товар", "2027", "5", "1", "0,125"});
    const Document o = buildCurrentOrder(order);
    bool total = false;
    for (const ReportObject &obj : o.pages.last().objects)
        total |= obj.left == 30 + 690 && obj.text == "13,00";
    EXPECT_TRUE(total);
}

TEST(DocumentLayoutTest, Torg12HeadingsAndDateLinesReadRight)
{
    const Document d = buildTorg12(longTorg12(1));
    QStringList texts;
    for (const ReportObject &o : d.pages[0].objects)
        texts << o.text;
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("Наименование, характеристика, сорт, артикул товара, мнн, срок годности"));
    EXPECT_TRUE(texts.contains("в одном месте"));
    // No text on the first page may contain "2011".
    EXPECT_FALSE(all.contains("2011"));
    // The date line keeps its spaces and blanks, to be filled in by hand.
    EXPECT_TRUE(texts.contains("от       \"        \"                                               20____ года"));
    // The stored money of the long lines is printed with two decimals.
    EXPECT_TRUE(texts.contains("135802,47")) << "money with two decimals";
    EXPECT_TRUE(texts.contains("1234,57"));
    EXPECT_TRUE(texts.contains("12345,68"));
}

}  // namespace
