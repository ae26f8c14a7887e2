/*
 * Alters generated invoice lines so that each kind of check has one case to find. Each line is
 * split into TAB-separated fields indexed by Field, edited in place through setSupplierPrice and
 * makeVital, and joined back. The earlier supplier line is re-dated to this invoice, repriced and
 * appended at the end.
 */
#include "demo/InvoiceCheckDemo.h"

#include "core/DecimalFormat.h"

#include <cmath>

namespace invoices {
namespace {

// Positions of the fields edited here within a 31-field invoice line. The gaps are fields this
// code leaves unchanged.
enum Field {
    Doc = 0,
    Date = 2,
    Price = 5,
    Quantity = 6,
    Summ = 7,
    Expiration = 8,
    GosPrice = 12,
    Jnvl = 13,
    MakerWithVat = 14,
    MakerWithout = 15,
    Without = 16,
    Rate = 17,
    Vat10 = 18,
    Net10 = 19,
    Vat22 = 20,
    Net22 = 21,
    Shipment = 26,
    PayBy = 27
};

double round2(double v)
{
    return std::round(v * 100) / 100;
}

QString point(double v)
{
    return QString::number(v, 'f', 2);
}

double value(const QStringList &f, int i)
{
    // 0 when num::parse yields no value; QStringList::value returns an empty string past the end.
    return num::parse(f.value(i)).value_or(0);
}

// The supplier's price without VAT set, and what follows from it.
void setSupplierPrice(QStringList &f, double without)
{
    const int rate = f[Rate].toInt();
    // e.g. without 100.00 at rate 10 gives price 110.00; quantity 3 gives sum 330.00, net 300.00
    // and VAT 30.00, written to the 10 % columns.
    const double withVat = round2(without * (1 + rate / 100.0));
    const double sum = round2(withVat * f[Quantity].toInt());
    const double net = round2(sum / (1 + rate / 100.0));
    f[Without] = point(without);
    f[Price] = point(withVat);
    f[Summ] = point(sum);
    // Any rate other than 10 writes to the 22 % columns.
    const bool reduced = rate == 10;
    f[reduced ? Vat10 : Vat22] = point(sum - net);
    f[reduced ? Net10 : Net22] = point(net);
}

void makeVital(QStringList &f, double registered)
{
    f[Jnvl] = QStringLiteral("1");
    f[GosPrice] = point(registered);
}

}  // namespace

QStringList WithCheckFindings(QStringList lines, const InvoiceHeader &h, const QString &earlierLine)
{
    const QString dotted = h.date.toString(QStringLiteral("dd.MM.yyyy"));
    int medicines = 0;
    bool expiry = false;
    for (QString &line : lines) {
        QStringList f = line.split(QLatin1Char('\t'));
        // Lines with fewer than 31 fields are skipped and stay exactly as they were.
        if (f.size() < 31)
            continue;
        const double maker = value(f, MakerWithout);
        // Only lines at 10 % with a positive manufacturer's price count as medicines, and only the
        // first two of them are changed.
        if (f[Rate] == QLatin1String("10") && medicines < 2 && maker > 0) {
            if (medicines++ == 0) {
                // The registered price is 5 % below the manufacturer's price, e.g. 200.00 gives
                // 190.00.
                makeVital(f, round2(maker * 0.95));
            } else {
                makeVital(f, maker);
                // e.g. maker 100.00: registered 100.00, supplier price without VAT 130.00, with
                // VAT 143.00.
                setSupplierPrice(f, round2(maker * 1.30));
            }
        } else if (!expiry) {
            f[Expiration] = h.date.addMonths(3).toString(QStringLiteral("dd.MM.yyyy"));
            expiry = true;
        }
        line = f.join(QLatin1Char('\t'));
    }
    QStringList again = earlierLine.split(QLatin1Char('\t'));
    // An earlier line with fewer than 31 fields adds nothing.
    if (again.size() >= 31) {
        again[Doc] = h.doc;
        again[Date] = dotted;
        again[Shipment] = dotted;
        again[PayBy] = h.date.addDays(30).toString(QStringLiteral("dd.MM.yyyy"));
        // e.g. an earlier price of 80.00 without VAT becomes 100.00, and sums and VAT are
        // recomputed at that line's own rate.
        setSupplierPrice(again, round2(value(again, Without) * 1.25));
        lines << again.join(QLatin1Char('\t'));
    }
    return lines;
}

}  // namespace invoices
