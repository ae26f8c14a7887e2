#include "PriceTags.h"

#include "Barcode.h"
#include "ObjectTable.h"
#include "Pagination.h"
#include "StoredText.h"
#include "TextFit.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>

namespace documents {
namespace {

using namespace cell;
constexpr HAlign C = HAlign::Centre;
constexpr VAlign M = VAlign::Centre;

// Both tags hold the same objects in the same order: the outline, four rules,
// then the texts.
constexpr int kCells = 12;
constexpr int kPharmacy = 5, kName = 6, kPrice = 7, kManufacturer = 8, kCountry = 9, kInvoice = 11;

// The small tag, 130 x 125, at its top-left corner. The price stays on one line.
constexpr Cell kSmallTag[kCells] = {
    rect(0, 0, 130, 125),
    hline(0, 12, 130),
    hline(0, 113, 130),
    hline(0, 103, 130),
    hline(0, 93, 130),
    field(0, 0, 130, 10, "pharmacy", 6, C),
    field(0, 13, 130, 27, "name", 6, C, VAlign::Top, true),
    oneLine(field(0, 40, 130, 20, "price", 13, C, VAlign::Top, true)),
    field(0, 60, 130, 30, "manufacturer", 6, C),
    field(0, 94, 130, 10, "country", 6, C),
    field(0, 104, 130, 10, "expiration", 6, C),
    field(0, 114, 130, 10, "invoice", 6, C),
};

// The wide tag, 245 x 130: the same rows in larger type; country, expiry and
// invoice in the lower left, the barcode beside them.
constexpr Cell kWideTag[kCells] = {
    rect(0, 0, 245, 130),
    hline(0, 14, 245),
    hline(0, 81, 245),
    hline(0, 97, 245),
    hline(0, 113, 245),
    field(0, 0, 245, 14, "pharmacy", 7, C, M),
    field(0, 15, 245, 30, "name", 9, C, VAlign::Top, true),
    oneLine(field(0, 45, 245, 24, "price", 16, C, VAlign::Top, true)),
    field(0, 69, 245, 12, "manufacturer", 7, C),
    field(0, 82, 245, 15, "country", 7, C, M),
    field(0, 98, 245, 15, "expiration", 7, C, M),
    field(0, 114, 245, 16, "invoice", 7, C, M),
};

struct TagLayout {
    TagGrid grid;
    const Cell (&cells)[kCells];
    // The manufacturer's box ends here; a long name takes room from it down
    // to one line of it.
    double manufacturerBottom;
    // With a barcode: its box, where the manufacturer then ends, and the
    // width left to the rows beside it (their rules and texts from `beside`
    // on) with a rule between them and the barcode.
    BarcodeBox barcode;
    double manufacturerBottomWithBarcode;
    double besideWidth;
    std::array<int, 5> beside;
    // The vital mark at the right end of the top row, a rule before it.
    double markLeft, markHeight, markFont;
};

// A 0.2646 mm module (one unit, 80 % of the nominal 0.33 mm) on the small
// tag: the symbol with its quiet zones is 113 units of the tag's 130, its
// bars 21 high (5.6 mm), without digits, for which there is no room. The
// wide tag has the nominal module (0.33 mm) and the digits.
constexpr TagLayout kSmall{kTagGrid5x8, kSmallTag, 92, {0, 71, 130, 21, 1, false}, 70, 0, {}, 96, 12, 6};
constexpr double kNominalModule = 0.33 * kUnitsPerInch / 25.4;
// Three tags across and eight down, centred on the sheet with 5 mm gaps.
constexpr TagLayout kWide{{3, 8, 24, 24, 250, 135},
                          kWideTag,
                          81,
                          {100, 82, 145, 47, kNominalModule, true},
                          81,
                          100,
                          {3, 4, kCountry, kCountry + 1, kInvoice},
                          185,
                          14,
                          7};

const TagLayout &layoutOf(TagSize size)
{
    return size == TagSize::Grid3x8 ? kWide : kSmall;
}

constexpr double kMinManufacturer = 12;  // one line of it
// A name that does not fit even then is drawn smaller still.
constexpr double kNameLastResort = 3;

// The tag's cells for one product name: the whole name must show, so a name
// that does not fit its box at a legible size takes room from the
// manufacturer below the price.
std::array<Cell, kCells> tagCells(const TagLayout &layout, const QString &name, bool barcode)
{
    std::array<Cell, kCells> cells = std::to_array(layout.cells);
    const double bottom = barcode ? layout.manufacturerBottomWithBarcode : layout.manufacturerBottom;
    if (barcode) {
        cells[kManufacturer].height = bottom - cells[kManufacturer].top;
        if (layout.besideWidth > 0)
            for (int i : layout.beside)
                cells[i].width = layout.besideWidth;
    }
    ReportObject probe = textBox(0, 0, cells[kName].width, cells[kName].height, name, cells[kName].fontSize,
                                 cells[kName].h, cells[kName].v, cells[kName].bold);
    const double maxHeight = bottom - cells[kName].top - cells[kPrice].height - kMinManufacturer;
    if (textFits(probe) || maxHeight <= cells[kName].height)
        return cells;
    probe.height = maxHeight;
    probe.fontSize = kLegibleFloor;
    probe.wrapAnywhere = false;
    const double height = std::clamp(textExtent(probe).height() + 2 * kTextGapY + 0.5, cells[kName].height, maxHeight);
    const double grow = height - cells[kName].height;
    cells[kName].height = height;
    cells[kPrice].top += grow;
    cells[kManufacturer].top += grow;
    cells[kManufacturer].height = bottom - cells[kManufacturer].top;
    return cells;
}

// Whether the name and the manufacturer fit their boxes at a legible size.
// A barcode gives way to them: a tag must name what it prices, and the
// package carries the barcode anyway.
bool legible(const std::array<Cell, kCells> &cells, const Values &values)
{
    for (int i : {kName, kManufacturer}) {
        ReportObject o = textBox(0, 0, cells[i].width, cells[i].height, values.value(QString::fromUtf8(cells[i].field)),
                                 cells[i].fontSize, cells[i].h, cells[i].v, cells[i].bold);
        if (!fitText(o))
            return false;
    }
    return true;
}

QString roundBrackets(QString text)
{
    text.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
    return text;
}

// What a tag draws beyond its table: the vital mark and the barcode, at the
// tag's corner.
QList<ReportObject> extras(const TagLayout &layout, const TagLine &line, const QList<ReportObject> &symbol)
{
    QList<ReportObject> out;
    if (line.vital) {
        const double width = layout.cells[0].width - layout.markLeft;
        ReportObject rule;
        rule.kind = ObjectKind::VerticalLine;
        rule.left = layout.markLeft;
        rule.height = layout.markHeight;
        out << rule
            << textBox(layout.markLeft, 0, width, layout.cells[kPharmacy].height, QStringLiteral("ЖНВЛП"),
                       layout.markFont, HAlign::Centre, layout.cells[kPharmacy].v, true);
    }
    if (!symbol.isEmpty() && layout.besideWidth > 0) {
        ReportObject rule;
        rule.kind = ObjectKind::VerticalLine;
        rule.left = layout.besideWidth;
        rule.top = layout.manufacturerBottomWithBarcode;
        rule.height = layout.cells[0].height - rule.top;
        out << rule;
    }
    return out + symbol;
}

}  // namespace

QString tagSizeName(TagSize size)
{
    return size == TagSize::Grid3x8 ? QStringLiteral("3x8") : QStringLiteral("5x8");
}

std::optional<TagSize> tagSizeByName(const QString &name)
{
    for (TagSize size : kTagSizes)
        if (tagSizeName(size) == name)
            return size;
    return std::nullopt;
}

TagSize savedTagSize(const Settings &settings)
{
    return tagSizeByName(settings.text(cfg::TagSize)).value_or(TagSize::Grid5x8);
}

QString tagSizeLabel(TagSize size)
{
    return size == TagSize::Grid3x8 ? QStringLiteral("3 × 8 на листе (65 × 34 мм)")
                                    : QStringLiteral("5 × 8 на листе (34 × 33 мм)");
}

PriceTags readPriceTags(Database &db, const QString &doc, const QString &date)
{
    PriceTags tags;
    tags.doc = doc;
    tags.date = date;
    tags.pharmacy = storedText(ConfigRow(db).value(conf::PharmacyName));
    QSqlQuery q =
        db.exec(QStringLiteral(
                    "SELECT s.name, a.price as Розница, s.manufacturer, s.country, s.ExpirationDate, s.cennik_counts,"
                    " s.ean, s.jnvl"
                    " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc"
                    " ORDER BY s.name ASC, s.nline"),
                {{QStringLiteral("doc"), doc}});
    while (q.next()) {
        auto v = [&q](int i) { return storedText(q.value(i)); };
        tags.lines.append({v(0), v(1), v(2), v(3), dateText(q.value(4)), q.value(5).toInt(), v(6).trimmed(),
                           q.value(7).toInt() == 1});
    }
    return tags;
}

Document buildPriceTags(const PriceTags &tags)
{
    const TagLayout &layout = layoutOf(tags.size);
    Document d;
    d.title = QStringLiteral("Ценники ") + tags.doc;
    d.addPage(false);
    const QString invoice = tags.doc + QStringLiteral(" от ") + tags.date;
    int i = 0;
    for (const TagLine &line : tags.lines) {
        if (line.count <= 0)
            continue;
        const Values values{{QStringLiteral("pharmacy"), tags.pharmacy},
                            {QStringLiteral("name"), line.name},
                            {QStringLiteral("price"), moneyText(line.retail) + QStringLiteral(" Руб.")},
                            {QStringLiteral("manufacturer"), roundBrackets(line.manufacturer)},
                            {QStringLiteral("country"), QStringLiteral("Страна: ") + line.country},
                            {QStringLiteral("expiration"), QStringLiteral("годен до: ") + line.expirationDate},
                            {QStringLiteral("invoice"), invoice}};
        QList<ReportObject> symbol = ean13Symbol(line.ean, layout.barcode);
        auto cells = tagCells(layout, line.name, !symbol.isEmpty());
        if (!symbol.isEmpty() && !legible(cells, values)) {
            symbol.clear();
            cells = tagCells(layout, line.name, false);
        }
        if (line.vital)
            cells[kPharmacy].width = layout.markLeft;
        const QList<ReportObject> more = extras(layout, line, symbol);
        for (int k = 0; k < line.count; ++k, ++i) {
            const TagPlace at = tagPlace(i, layout.grid);
            while (d.pages.size() <= at.page)
                d.addPage(false);
            ReportPage &page = d.pages[at.page];
            const qsizetype first = page.objects.size();
            place(page, cells, at.left, at.top, values);
            ReportObject &name = page.objects[first + kName];
            if (!textFits(name)) {
                name.fontSize = cells[kName].fontSize;
                fitText(name, kNameLastResort);
            }
            for (ReportObject o : more) {
                o.left += at.left;
                o.top += at.top;
                page.objects.append(std::move(o));
            }
        }
    }
    return d;
}

}  // namespace documents
