#include "PriceTags.h"

#include "ObjectTable.h"
#include "Pagination.h"
#include "StoredText.h"
#include "TextFit.h"
#include "db/ConfigRow.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>

namespace documents {
namespace {

using namespace cell;
constexpr HAlign C = HAlign::Centre;

// One tag, 130 x 125, at its top-left corner. The price stays on one line.
constexpr Cell kTag[] = {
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
constexpr int kName = 6, kPrice = 7, kManufacturer = 8;
// The whole name must show: a name that does not fit its box at a legible
// size takes room from the manufacturer below the price, down to one line of
// it; a name that does not fit even then is drawn smaller still.
constexpr double kNameMaxHeight = 47;
constexpr double kManufacturerBottom = 92;
constexpr double kNameLastResort = 3;

// The tag's cells for one product name.
std::array<Cell, std::size(kTag)> tagCells(const QString &name)
{
    std::array<Cell, std::size(kTag)> cells = std::to_array(kTag);
    ReportObject probe = textBox(0, 0, cells[kName].width, cells[kName].height, name, cells[kName].fontSize,
                                 cells[kName].h, cells[kName].v, cells[kName].bold);
    if (textFits(probe))
        return cells;
    probe.height = kNameMaxHeight;
    probe.fontSize = kLegibleFloor;
    probe.wrapAnywhere = false;
    const double height = std::clamp(textExtent(probe).height() + 2 * kTextGapY + 0.5, cells[kName].height, kNameMaxHeight);
    const double grow = height - cells[kName].height;
    cells[kName].height = height;
    cells[kPrice].top += grow;
    cells[kManufacturer].top += grow;
    cells[kManufacturer].height = kManufacturerBottom - cells[kManufacturer].top;
    return cells;
}

QString roundBrackets(QString text)
{
    text.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
    return text;
}

}  // namespace

PriceTags readPriceTags(Database &db, const QString &doc, const QString &date)
{
    PriceTags tags;
    tags.doc = doc;
    tags.date = date;
    tags.pharmacy = storedText(ConfigRow(db).value(conf::PharmacyName));
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT s.name, a.price as Розница, s.manufacturer, s.country, s.ExpirationDate, s.cennik_counts"
                       " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc"
                       " ORDER BY s.name ASC, s.nline"),
        {{QStringLiteral("doc"), doc}});
    while (q.next()) {
        auto v = [&q](int i) { return storedText(q.value(i)); };
        tags.lines.append({v(0), v(1), v(2), v(3), dateText(q.value(4)), q.value(5).toInt()});
    }
    return tags;
}

Document buildPriceTags(const PriceTags &tags)
{
    Document d;
    d.title = QStringLiteral("Ценники ") + tags.doc;
    d.addPage(false);
    const QString invoice = tags.doc + QStringLiteral(" от ") + tags.date;
    int i = 0;
    for (const TagLine &line : tags.lines) {
        const Values values{{QStringLiteral("pharmacy"), tags.pharmacy},
                            {QStringLiteral("name"), line.name},
                            {QStringLiteral("price"), moneyText(line.retail) + QStringLiteral(" Руб.")},
                            {QStringLiteral("manufacturer"), roundBrackets(line.manufacturer)},
                            {QStringLiteral("country"), QStringLiteral("Страна: ") + line.country},
                            {QStringLiteral("expiration"), QStringLiteral("годен до: ") + line.expirationDate},
                            {QStringLiteral("invoice"), invoice}};
        const auto cells = tagCells(line.name);
        for (int k = 0; k < line.count; ++k, ++i) {
            const TagPlace at = tagPlace(i);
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
        }
    }
    return d;
}

}  // namespace documents
