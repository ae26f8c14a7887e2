/*
 * Reads invoice lines together with their pricing rows and writes computed pricing values back.
 * Both readers share one query that joins Bills to margin on doc and nline, so a line without a
 * margin row is never returned. lineOf decodes each row by column position and keeps nulls as
 * empty optionals. StoredMarginValues turns computed numbers into the values stored, and
 * StoreMarginByKey writes them by doc and line number.
 */
#include "PricingLines.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace pricing {
namespace {

// lineOf reads these columns by position, so their order here must match the indexes there.
const QString kSelect = QStringLiteral(
    "SELECT a.rowid, s.doc, s.code, s.data, s.producer, PriceManufacturer, PriceManufacturerNDS, PriceProducer,\n"
    " s.price, s.quantity, s.jnvl, a.percent, s.nline, s.gosprice, s.nds\n"
    " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc");

PricingLine lineOf(const QSqlQuery &q)
{
    PricingLine l;
    l.marginRowId = q.value(0).toLongLong();
    l.doc = q.value(1).toString();
    l.code = q.value(2).toString();
    l.data = q.value(3).toString();
    l.producer = q.value(4).toString();
    l.prices = {q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble()};
    l.quantity = q.value(9).toInt();
    // A null jnvl stays an empty optional, which the callers treat as a line to leave untouched.
    // Any non-zero value means vital.
    if (!q.value(10).isNull())
        l.vital = q.value(10).toInt() != 0;
    l.percent = q.value(11);
    l.line = q.value(12).toInt();
    if (!q.value(13).isNull())
        l.registered = q.value(13).toDouble();
    // A blank or whitespace-only VAT leaves the rate unknown, and then ceilingFor gives no
    // ceiling.
    if (!q.value(14).toString().trimmed().isEmpty())
        l.vat = q.value(14).toInt();
    return l;
}

double stored(const QString &text)
{
    const auto v = num::parse(text);
    if (!v)
        throw AppError(QStringLiteral("«%1» не число").arg(text));
    return *v;
}

}  // namespace

std::vector<PricingLine> ReadPricingLines(Database &db, const QString &doc)
{
    // Lines come in name order, then by line number, and PriceInvoice writes them and reports
    // progress in that order.
    QSqlQuery q = db.exec(kSelect + QStringLiteral(" ORDER BY s.name ASC, s.nline"), {{QStringLiteral("doc"), doc}});
    std::vector<PricingLine> lines;
    while (q.next())
        lines.push_back(lineOf(q));
    return lines;
}

std::optional<PricingLine> ReadPricingLine(Database &db, const QString &doc, int line)
{
    // Returns nothing when the doc has no Bills row or no margin row for this line.
    QSqlQuery q = db.exec(kSelect + QStringLiteral(" and s.nline=:nline"),
                          {{QStringLiteral("doc"), doc}, {QStringLiteral("nline"), line}});
    if (!q.next())
        return std::nullopt;
    return lineOf(q);
}

MarginValues StoredMarginValues(const QString &percentText, double margin, double price, int quantity)
{
    MarginValues v;
    v.percent = stored(percentText);
    v.margin = stored(num::fixed2(margin));
    v.price = stored(num::fixed2(price));
    // Profit and income multiply the unrounded margin and price by the quantity, not the stored
    // per-unit values.
    v.profit = stored(num::fixed2(margin * quantity));
    v.income = stored(num::fixed2(price * quantity));
    return v;
}

QString PercentText(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // A stored value that does not convert to a number is shown as its raw text.
    return ok ? num::general(v, 15) : stored.toString();
}

void StoreMarginByKey(Database &db, const QString &doc, int line, const MarginValues &v)
{
    // PriceInvoice updates by rowid, but this matches doc and nline. Every margin row with that
    // pair is updated, and none is created when there is none.
    db.exec(QStringLiteral("UPDATE margin SET percent=:percent, margin=:margin,\n"
                           " price=:price, profit=:profit, income=:income\n"
                           " WHERE nline =:nline and doc=:doc"),
            {{QStringLiteral("percent"), v.percent},
             {QStringLiteral("margin"), v.margin},
             {QStringLiteral("price"), v.price},
             {QStringLiteral("profit"), v.profit},
             {QStringLiteral("income"), v.income},
             {QStringLiteral("nline"), line},
             {QStringLiteral("doc"), doc}});
}

}  // namespace pricing
