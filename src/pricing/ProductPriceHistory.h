#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;

namespace pricing {

// One purchase of a product in the price archive: the invoice's date, the
// supplier's price with VAT and the retail price it was priced at (nothing
// while unpriced).
struct PricePoint {
    QDate date;
    QString doc;
    double supplier = 0;
    std::optional<double> retail;
};

// The purchases of a product over time, oldest first, for a chart; lines
// without a readable date are left out.
std::vector<PricePoint> ProductPriceHistory(Database &db, const QString &code);

}  // namespace pricing
