#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orders {

// Columns of the current-order view, in the order of its query.
enum OrderColumn {
    Code,
    Name,
    Producer,
    ExpirationDate,
    Balance,
    Price,
    Quantity,
    Sum,
    Limit,
    Prepacking,
    Cold,
    PriceBS,
    OrderColumnCount
};

// One line of the current-order view: an `ordernow` row joined with its goods.
struct OrderLine {
    QString code, name, producer, expirationDate, balance, price;
    std::optional<qint64> quantity;  // null until a quantity is typed
    std::optional<double> sum;
    QString limit, prepacking, cold, priceBS;

    QString quantityText() const { return quantity ? QString::number(*quantity) : QString(); }
    // Below a minimum order ("0" means none; a minimum that is not a whole
    // number is treated as none).
    bool belowMinimum() const;
};

struct OrderLines {
    QStringList columnNames;  // the query's aliases
    std::vector<OrderLine> lines;

    qint64 totalQuantity() const;
    double totalSum() const;
    // The first line with this code, or -1.
    int find(const QString &code) const;
};

}  // namespace orders
