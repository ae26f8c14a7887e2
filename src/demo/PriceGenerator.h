#pragma once

#include <QString>
#include <vector>

class Database;

namespace price {

// One line of table `price` as the price import stores it.
struct PriceLine {
    QString code, name, producer, price, expirationDate, pack, balance, prepacking, prn;
    bool jv = false;
    QString limit, gr;
    double priceBS = 0;
    QString priceInPharmacy, dag, dopinfo, stock, ean, cold;
};

// Realistic lines of a Russian drug distributor's price list: goods of the
// twelve groups with doses, forms and packs, manufacturers with countries,
// vital-drug flags, marks (additional information, cold storage, promotion)
// and valid EAN-13 bar codes. The same seed gives the same lines; codes and
// names are unique. Lines come sorted by name, as price files are.
std::vector<PriceLine> generatePriceLines(int count, quint32 seed = 1);

// The line of the distributor's price file that imports as `line` (17
// fields; the price is the distributor's own, with a point).
QString priceFileLine(const PriceLine &line);

// Re-creates table `price` and fills it with `lines` in one transaction.
void writePriceTable(Database &db, const std::vector<PriceLine> &lines);

}  // namespace price
