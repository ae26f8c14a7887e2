#pragma once

#include <QString>

namespace pricing {

// The four prices of an invoice line, in the order the choices "Тип контроля
// цены" and "Выбор расчета цены на ЖНВЛС" list them.
enum class PriceColumn { ManufacturerNoVat = 0, ManufacturerVat = 1, SupplierNoVat = 2, SupplierVat = 3 };

struct LinePrices {
    double manufacturerNoVat = 0;  // "ПроизБезНДС"
    double manufacturerVat = 0;    // "ПроизСНДС"
    double supplierNoVat = 0;      // "ЦенаБезНДС"
    double supplierVat = 0;        // "ЦенаСНДС"

    double of(PriceColumn c) const;
};

// The column alias of the lines view ("ПроизБезНДС", ...).
QString ColumnAlias(PriceColumn c);

// One of the ten price types ("Расчет цены"): the price the margin is added
// to and the price the percent is taken of, for ordinary and vital lines.
struct PriceType {
    PriceColumn added;
    PriceColumn baseOrdinary;
    PriceColumn baseVital;

    PriceColumn base(bool vital) const { return vital ? baseVital : baseOrdinary; }
};

inline constexpr int kPriceTypeCount = 10;
// Nothing for an index outside 0 to 9.
const PriceType *PriceTypeOf(int index);
// The item texts of "Расчет цены", 0 to 9.
const QString &PriceTypeName(int index);

}  // namespace pricing
