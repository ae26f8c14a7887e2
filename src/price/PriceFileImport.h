#pragma once

#include <QString>
#include <optional>

class Database;
class Interaction;

namespace price {

// Rounds up to the next whole unit when there is a fractional part.
double RoundUpPrice(double value);

struct LinePrices {
    double pricebs = 0;                 // the distributor's price
    QString price;                      // with the client's discount, "105,00"
    std::optional<QString> inPharmacy;  // suggested retail price, when a margin is set
};

// The three prices of one line from the price field ("100.00"). Returns
// nothing when the field is not a number.
std::optional<LinePrices> linePrices(const QString &priceField, double discount, double pharmacyMargin);

// Rebuilds table `price` from a price file, in one transaction: a bad line
// (named in the AppError), a failed write or a killed process leaves the
// previous price list complete. `pharmacyMargin` -1 means none.
// Returns the number of goods imported.
int ImportPriceFile(Database &db, const QString &path, double discount, double pharmacyMargin, Interaction &ui);

}  // namespace price
