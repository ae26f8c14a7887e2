#pragma once

#include "OrderLines.h"

class Database;

namespace orders {

// Table `ordernow`: the order being composed. Lines are addressed by goods
// code, so an edit acts on every line of that code.
class CurrentOrder {
public:
    explicit CurrentOrder(Database &db) : m_db(db) {}

    // Adds a line without a quantity unless the code is already in the order;
    // true when a line was added.
    bool addGoods(const QString &code);
    // Sets quantity and sum (price × quantity; the price as the grid shows it).
    void setQuantity(const QString &code, qint32 quantity, const QString &priceText);
    void clearQuantity(const QString &code);
    void removeLines(const QString &code);
    void clearAll();

    // The current-order view: lines whose goods are in the price list, of the
    // checked goods groups (`groupClause` from BuildGroupFilter), by name then code.
    OrderLines load(const QString &groupClause);

    static QString viewStatement(const QString &groupClause);

private:
    Database &m_db;
};

}  // namespace orders
