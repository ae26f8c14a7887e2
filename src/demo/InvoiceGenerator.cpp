/*
 * Builds the TAB-separated lines of a demo invoice from price-list goods with a seeded generator,
 * so the same seed and goods give the same lines. It picks distinct goods and derives from each
 * the prices with and without VAT, a manufacturer's price, a quantity, sums and an expiry. Random
 * serials, declaration numbers and, for goods whose country is not Russia, a customs number are
 * added.
 */
#include "InvoiceGenerator.h"

#include "core/DecimalFormat.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>

namespace invoices {
namespace {

constexpr int kStandardRate = 22;
constexpr int kReducedRate = 10;

double round2(double v)
{
    return std::round(v * 100) / 100;
}

QString point(double v)
{
    return QString::number(v, 'f', 2);
}

QString dotted(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// "Гедеон Рихтер ОАО (Венгрия)" -> "Венгрия".
QString countryOf(const QString &producer)
{
    // Takes the text in the last parentheses at the very end of the producer name. Without them
    // the country defaults to Russia.
    static const QRegularExpression re(QStringLiteral("\\(([^()]+)\\)\\s*$"));
    const auto m = re.match(producer);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("Россия");
}

QString serial(QRandomGenerator &rng)
{
    static const char letters[] = "ABCDEFHKMPTX";
    QString s;
    // One of the 12 letters, then six digits from 100000 to 999998, since the upper bound is
    // exclusive.
    s += QLatin1Char(letters[rng.bounded(int(sizeof letters - 1))]);
    s += QString::number(rng.bounded(100000, 999999));
    return s;
}

}  // namespace

QStringList GenerateInvoiceLines(const InvoiceHeader &h, const std::vector<price::PriceLine> &goods, int count,
                                 quint32 seed)
{
    QRandomGenerator rng(seed);
    std::set<size_t> picked;
    // A negative count gives no lines, and a count above the number of goods is capped, so the
    // loop below always ends.
    const size_t want = std::min(size_t(std::max(count, 0)), goods.size());
    // Draws indexes until enough are distinct. The set yields them in ascending order, so lines
    // follow the goods' order.
    while (picked.size() < want)
        picked.insert(size_t(rng.bounded(quint32(goods.size()))));

    const QDate shipment = h.date;
    const QDate payBy = h.date.addDays(30);
    QStringList lines;
    for (size_t i : picked) {
        const price::PriceLine &g = goods[i];
        // Goods of groups 1 to 3 are treated as medicines.
        const bool medicine = g.gr == QLatin1String("1") || g.gr == QLatin1String("2") || g.gr == QLatin1String("3");
        const int rate = medicine ? kReducedRate : kStandardRate;
        // A price that does not parse is taken as 100.
        const double withVat = num::parse(g.price).value_or(100);
        const double withoutVat = round2(withVat / (1 + rate / 100.0));
        // The divisor runs from 1.08 to 1.19, e.g. 100.00 without VAT over 1.12 gives a
        // manufacturer's price of 89.29.
        const double makerWithout = round2(withoutVat / (1.08 + rng.bounded(12) / 100.0));
        const double makerWith = round2(makerWithout * (1 + rate / 100.0));
        // 70 % of lines take 1 to 5 packs, the rest 5 to 24.
        const int quantity = rng.bounded(100) < 70 ? 1 + rng.bounded(5) : 5 + rng.bounded(20);
        const double sum = round2(withVat * quantity);
        const double net = round2(sum / (1 + rate / 100.0));
        const double vat = round2(sum - net);
        QDate expiry = QDate::fromString(g.expirationDate, QStringLiteral("dd.MM.yyyy"));
        // Moves the expiry forward a year at a time until it lies at least 8 months after the
        // invoice date. An unparseable date stays invalid.
        while (expiry.isValid() && expiry < h.date.addMonths(8))
            expiry = expiry.addYears(1);
        const QString blank = QStringLiteral(" ");
        const bool imported = !countryOf(g.producer).startsWith(QStringLiteral("Росс"));
        // The field order here is the invoice layout: the registered price is written only for
        // vital goods, up to 7 % above the manufacturer's price. Each VAT pair is filled for its
        // own rate and left as a single space for the other. The customs number is dated 40 days
        // before the invoice.
        lines << QStringList{
            h.doc,
            g.code,
            dotted(h.date),
            g.name,
            g.producer,
            point(withVat),
            QString::number(quantity),
            point(sum),
            dotted(expiry),
            g.ean,
            serial(rng),
            QStringLiteral("ЕАЭС N RU Д-RU.РА01.В.%1/%2").arg(rng.bounded(10000, 99999)).arg(h.date.year() % 100),
            g.jv ? point(round2(makerWithout * (1 + rng.bounded(8) / 100.0))) : QString(),
            g.jv ? QStringLiteral("1") : QStringLiteral("0"),
            point(makerWith),
            point(makerWithout),
            point(withoutVat),
            QString::number(rate),
            rate == kReducedRate ? point(vat) : blank,
            rate == kReducedRate ? point(net) : blank,
            rate == kStandardRate ? point(vat) : blank,
            rate == kStandardRate ? point(net) : blank,
            blank,
            imported ? QStringLiteral("10130010/%1/%2")
                           .arg(h.date.addDays(-40).toString(QStringLiteral("ddMMyy")))
                           .arg(rng.bounded(1000000, 9999999))
                     : QString(),
            h.contract,
            dotted(h.contractDate),
            dotted(shipment),
            dotted(payBy),
            h.supplier,
            h.filial,
            countryOf(g.producer),
        }.join(QLatin1Char('\t'));
    }
    return lines;
}

}  // namespace invoices
