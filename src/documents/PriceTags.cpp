#include "PriceTags.h"

#include "ObjectTable.h"
#include "Pagination.h"
#include "StoredText.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace documents {
namespace {

using namespace cell;
constexpr HAlign C = HAlign::Centre;

// One tag, 130 x 125, at its top-left corner.
constexpr Cell kTag[] = {
    rect(0, 0, 130, 125),
    hline(0, 12, 130),
    hline(0, 113, 130),
    hline(0, 103, 130),
    hline(0, 93, 130),
    field(0, 0, 130, 10, "pharmacy", 6, C),
    field(0, 13, 130, 30, "name", 6, C, VAlign::Top, true),
    field(0, 40, 130, 19, "price", 13, C, VAlign::Top, true),
    field(0, 60, 130, 30, "manufacturer", 6, C),
    field(0, 94, 130, 10, "country", 6, C),
    field(0, 104, 130, 10, "expiration", 6, C),
    field(0, 114, 130, 10, "invoice", 6, C),
};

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
    tags.pharmacy = storedText(db.scalar(QStringLiteral("SELECT pname FROM config")));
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
                            {QStringLiteral("price"), line.retail + QStringLiteral(" Руб.")},
                            {QStringLiteral("manufacturer"), roundBrackets(line.manufacturer)},
                            {QStringLiteral("country"), QStringLiteral("Страна: ") + line.country},
                            {QStringLiteral("expiration"), QStringLiteral("годен до: ") + line.expirationDate},
                            {QStringLiteral("invoice"), invoice}};
        for (int k = 0; k < line.count; ++k, ++i) {
            const TagPlace at = tagPlace(i);
            while (d.pages.size() <= at.page)
                d.addPage(false);
            place(d.pages[at.page], kTag, at.left, at.top, values);
        }
    }
    return d;
}

}  // namespace documents
