#pragma once

#include <QList>
#include <QString>

class Database;

namespace price {

// The message shown when the price query fails on a table of an older layout.
inline constexpr const char *kStructureChanged = "Поменялась структура базы данных необходимо обновить прайс лист";

// Fields of the price query, in the order of the variant with the suggested
// retail price; without it PharmacyPrice is absent and later columns move up.
enum Field {
    Code,
    Name,
    Producer,
    ExpirationDate,
    Price,
    PharmacyPrice,
    Pack,
    Balance,
    Prepacking,
    Prn,
    Jv,
    Limit,
    Gr,
    DopInfo,
    Stock,
    EAN,
    Cold,
    FieldCount
};

// The browser's SELECT with its Russian aliases, followed by the group filter
// clause when there is one.
QString selectStatement(bool withPharmacyPrice, const QString &groupClause);

// The query's fields in column order for one variant.
QList<Field> columnFields(bool withPharmacyPrice);

// Width of each query column as a fraction of the grid's width; 0 = hidden.
QList<double> columnFractions(bool withPharmacyPrice);

// Pixel widths of the query columns on a grid `gridWidth` wide: each visible
// column its fraction, but never less than `needed[c]` (what its caption and
// texts take in the grid's font). What the others need beyond their share
// comes out of "Наименование", which keeps at least its own need. 0 = hidden.
QList<int> columnWidths(int gridWidth, bool withPharmacyPrice, const QList<int> &needed);

// Whether the suggested retail price is shown: config.Pharmacy_margin is not
// -1. Adds the column (set to -1) to an older configuration table first.
bool showsPharmacyPrice(Database &db);

}  // namespace price
