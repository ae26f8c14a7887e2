/*
 * Checks an invoice's lines and collects one LineFlag per breach: a manufacturer price over the
 * registered price and a retail price over the computed ceiling (both only for vital goods, and
 * the only kinds that hold the invoice), a short shelf life, and a supplier price rise over the
 * last earlier purchase. CheckInvoice reads the lines with their margin retail in one query and
 * the earlier purchases of all their codes in another, then applies each check line by line in
 * line order. LineFlagsOf regroups the result by line, and ChecksSummary condenses it into one
 * line of counts.
 */
#include "InvoiceCheck.h"

#include "MarginRules.h"
#include "VitalCeiling.h"
#include "core/DecimalFormat.h"
#include "core/ShelfLife.h"
#include "db/Database.h"
#include "settings/Settings.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace pricing {

QString CheckKindCaption(CheckKind kind)
{
    switch (kind) {
    case CheckKind::OverRegister:
        return QStringLiteral("Цена производителя выше реестровой");
    case CheckKind::OverCeiling:
        return QStringLiteral("Розница выше предельной");
    case CheckKind::ShortExpiry:
        return QStringLiteral("Короткий срок годности");
    case CheckKind::PriceJump:
        return QStringLiteral("Рост цены");
    }
    // Reached only for a value outside the enum, giving an empty text.
    return {};
}

QString CheckKindCode(CheckKind kind)
{
    switch (kind) {
    case CheckKind::OverRegister:
        return QStringLiteral("register");
    case CheckKind::OverCeiling:
        return QStringLiteral("ceiling");
    case CheckKind::ShortExpiry:
        return QStringLiteral("expiry");
    case CheckKind::PriceJump:
        return QStringLiteral("jump");
    }
    return {};
}

bool HoldsInvoice(CheckKind kind)
{
    // Expiry and price-jump flags are listed but never hold the invoice.
    return kind == CheckKind::OverRegister || kind == CheckKind::OverCeiling;
}

bool InvoiceChecks::holds() const
{
    // An invoice with no flags does not hold.
    return std::any_of(flags.begin(), flags.end(), [](const LineFlag &f) { return HoldsInvoice(f.kind); });
}

int InvoiceChecks::count(CheckKind kind) const
{
    return int(std::count_if(flags.begin(), flags.end(), [kind](const LineFlag &f) { return f.kind == kind; }));
}

QMap<int, QList<LineFlag>> InvoiceChecks::byLine() const
{
    // QMap keeps lines ascending, and each line's flags stay in the order they were raised.
    QMap<int, QList<LineFlag>> out;
    for (const LineFlag &f : flags)
        out[f.line].append(f);
    return out;
}

CheckSettings SavedCheckSettings(Database &db, const Settings &settings)
{
    CheckSettings s;
    // Defaults apply when unset: 6 months of shelf life and a 10 percent rise.
    s.shortExpiryMonths = settings.intValue(cfg::ShortExpiryMonths, 6);
    s.priceJumpPercent = settings.intValue(cfg::PriceJumpPercent, 10);
    s.pricing = SavedPricingSettings(db, settings);
    return s;
}

namespace {

// The optionals keep NULL apart from zero: unknown vital mark, missing registered or retail price,
// blank VAT.
struct CheckedLine {
    int line = 0;
    QString code, name, data, expiry;
    std::optional<bool> vital;
    std::optional<double> registered, retail;
    LinePrices prices;
    std::optional<int> vat;
};

std::optional<double> valueOf(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

std::vector<CheckedLine> readLines(Database &db, const QString &doc)
{
    // LEFT JOIN with margin, so a line without a margin row still comes back, with a NULL retail.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT s.nline, s.code, s.name, s.data, s.ExpirationDate, s.jnvl, s.gosprice,\n"
                       " s.PriceManufacturer, s.PriceManufacturerNDS, s.PriceProducer, s.price, s.nds, a.price\n"
                       " FROM Bills s LEFT JOIN margin a ON a.doc=s.doc and a.nline=s.nline\n"
                       " WHERE s.doc=:doc ORDER BY s.nline"),
        {{QStringLiteral("doc"), doc}});
    std::vector<CheckedLine> lines;
    while (q.next()) {
        CheckedLine l;
        l.line = q.value(0).toInt();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        l.data = q.value(3).toString();
        l.expiry = q.value(4).toString();
        // A NULL jnvl leaves vital unset, and the checks below treat that as not vital.
        if (!q.value(5).isNull())
            l.vital = q.value(5).toInt() != 0;
        l.registered = valueOf(q.value(6));
        // The four prices fill LinePrices in its member order; a NULL price reads as 0 here.
        l.prices = {q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble(), q.value(10).toDouble()};
        if (!q.value(11).toString().trimmed().isEmpty())
            l.vat = q.value(11).toInt();
        l.retail = valueOf(q.value(12));
        lines.push_back(l);
    }
    return lines;
}

// The earlier purchases of a product: its supplier price without VAT,
// invoice and date. The archive's row names its invoice line; an archive
// row converted from an older database carries its own prices.
struct Purchase {
    double price = 0;
    QString doc, data;
};

// The purchases of every product of invoice `doc` on other invoices, each
// product's latest first. One statement for the whole invoice: neither table
// has an index, so a statement per line would read both tables once per line
// (minutes for a large invoice against a year of archive).
QHash<QString, std::vector<Purchase>> earlierPurchases(Database &db, const QString &doc)
{
    // COALESCE takes the price from the invoice line when the archive row's line is still in
    // Bills, else the archive row's own. Prices that are zero, negative or NULL are dropped, so
    // the division in CheckInvoice never divides by zero. rowid breaks ties between same-day
    // purchases, newest row first.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT st.code, COALESCE(b.PriceProducer, st.PriceProducer), st.doc, st.data\n"
                               " FROM storage st LEFT JOIN Bills b ON b.doc=st.doc and b.nline=st.nline\n"
                               " WHERE st.doc<>:doc and st.code IN (SELECT code FROM Bills WHERE doc=:doc)\n"
                               " and COALESCE(b.PriceProducer, st.PriceProducer) > 0\n"
                               " ORDER BY st.data DESC, st.rowid DESC"),
                {{QStringLiteral("doc"), doc}});
    QHash<QString, std::vector<Purchase>> out;
    while (q.next())
        out[q.value(0).toString()].push_back({q.value(1).toDouble(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// The last of them dated no later than `data` (dates are ISO text, compared
// as the database compares them).
std::optional<Purchase> lastPurchase(const QHash<QString, std::vector<Purchase>> &purchases, const QString &code,
                                     const QString &data)
{
    const auto it = purchases.constFind(code);
    if (it == purchases.constEnd())
        return std::nullopt;
    const QByteArray limit = data.toUtf8();
    // The vector is newest first, so the first purchase not later than the line's date is the
    // latest such one; comparing UTF-8 bytes orders ISO dates the same way the database orders
    // them.
    for (const Purchase &p : *it)
        if (p.data.toUtf8() <= limit)
            return p;
    return std::nullopt;
}

QString shownDate(const QString &iso)
{
    const QDate d = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    // Text that is not an ISO date is shown as stored.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

// A percent with at most one decimal: 12,5; 30.
QString percentText(double p)
{
    // Rounded to tenths before formatting: 12.46 becomes 124.6, rounds to 125, and shows as 12,5.
    return num::general(std::round(p * 10) / 10, 15);
}

}  // namespace

InvoiceChecks CheckInvoice(Database &db, const CheckSettings &settings, const QString &doc, const QDate &today)
{
    InvoiceChecks out;
    out.doc = doc;
    // Built once for the whole invoice, not per line.
    const MarginRules rules(db, settings.pricing);
    const auto purchases = earlierPurchases(db, doc);
    for (const CheckedLine &l : readLines(db, doc)) {
        auto flag = [&](CheckKind kind, const QString &text) {
            out.flags.push_back({l.line, l.code, l.name, kind, text});
        };
        const bool vital = l.vital.value_or(false);
        // The registered price must be present and positive; a line with no vital mark is never
        // checked here.
        if (vital && l.registered && *l.registered > 0 && AboveLimit(l.prices.manufacturerNoVat, *l.registered))
            flag(CheckKind::OverRegister,
                 QStringLiteral("Цена производителя выше реестровой: %1 при реестровой %2")
                     .arg(num::fixed2(l.prices.manufacturerNoVat), num::fixed2(*l.registered)));
        if (vital && l.retail && *l.retail > 0) {
            // ceilingFor may give no ceiling, and then the line gets no flag.
            const auto ceiling = rules.ceilingFor(l.prices, l.registered, l.vat);
            if (ceiling && AboveLimit(*l.retail, *ceiling))
                flag(CheckKind::OverCeiling, QStringLiteral("Розница выше предельной: %1 при предельной %2")
                                                 .arg(num::fixed2(*l.retail), num::fixed2(*ceiling)));
        }
        // An expiry that does not parse raises no flag.
        if (const auto expiry = shelf::ParseExpiry(l.expiry);
            expiry && shelf::IsShortExpiry(today, *expiry, settings.shortExpiryMonths))
            flag(CheckKind::ShortExpiry,
                 QStringLiteral("Срок годности менее %1 мес.: годен до %2, %3")
                     .arg(settings.shortExpiryMonths)
                     .arg(expiry->toString(QStringLiteral("dd.MM.yyyy")), shelf::MonthsLeftText(today, *expiry)));
        // A supplier price of zero or less skips the rise check.
        if (l.prices.supplierNoVat > 0) {
            if (const auto last = lastPurchase(purchases, l.code, l.data)) {
                const double rise = (l.prices.supplierNoVat - last->price) * 100 / last->price;
                // Only a strict excess counts: 110 against 100 gives (110-100)*100/100 = 10, not
                // over the default 10, while 111 gives 11 and is flagged. A fall gives a negative
                // rise and is never flagged.
                if (rise > settings.priceJumpPercent)
                    flag(CheckKind::PriceJump,
                         QStringLiteral("Цена выросла на %1 % (было %2 от %3)")
                             .arg(percentText(rise), num::fixed2(last->price), shownDate(last->data)));
            }
        }
    }
    return out;
}

QMap<int, QList<LineFlag>> LineFlagsOf(Database &db, const Settings &settings, const QString &doc, const QDate &today)
{
    // The saved settings are read again on each call.
    return CheckInvoice(db, SavedCheckSettings(db, settings), doc, today).byLine();
}

QString ChecksSummary(const InvoiceChecks &checks)
{
    QStringList parts;
    // Kinds follow kCheckKinds order and only those with a non-zero count appear; two price rises
    // alone give the document name, a colon and "рост цены — 2".
    for (const CheckKind kind : kCheckKinds)
        if (const int n = checks.count(kind))
            parts << QStringLiteral("%1 — %2").arg(CheckKindCaption(kind).toLower()).arg(n);
    // An invoice with no flags gives an empty summary, without its name.
    return parts.isEmpty() ? QString() : checks.doc + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

}  // namespace pricing
