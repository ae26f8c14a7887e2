/*
 * Maps a price column to its value or its view alias, and a price-type index to its column triple
 * and display name. PriceTypeOf and PriceTypeName share the indexes 0 to 9, so the table row and
 * the name at one index describe the same type. Outside that range each returns a fallback instead
 * of failing: a null pointer or an empty name.
 */
#include "PriceTypes.h"

#include <QStringList>

namespace pricing {

double LinePrices::of(PriceColumn c) const
{
    switch (c) {
    case PriceColumn::ManufacturerNoVat:
        return manufacturerNoVat;
    case PriceColumn::ManufacturerVat:
        return manufacturerVat;
    case PriceColumn::SupplierNoVat:
        return supplierNoVat;
    case PriceColumn::SupplierVat:
        return supplierVat;
    }
    // Reached only by a value outside the four enumerators, which yields 0.
    return 0;
}

QString ColumnAlias(PriceColumn c)
{
    static const QString names[] = {QStringLiteral("ПроизБезНДС"), QStringLiteral("ПроизСНДС"),
                                    QStringLiteral("ЦенаБезНДС"), QStringLiteral("ЦенаСНДС")};
    // The array follows the enumerator values 0 to 3, so the cast to int is the index.
    return names[int(c)];
}

// The rows read {added, baseOrdinary, baseVital}. For type 1, a vital line's price is
// ManufacturerNoVat times the percent plus SupplierNoVat, and an ordinary line's is SupplierVat
// times the percent plus SupplierNoVat.
const PriceType *PriceTypeOf(int index)
{
    using C = PriceColumn;
    // For types 6 to 9 the manufacturer's prices play no part; types 1, 2, 7
    // and 8 take the margin of the price with VAT and add it to the one without.
    static const PriceType types[kPriceTypeCount] = {
        {C::SupplierVat, C::SupplierVat, C::ManufacturerVat},      // 0
        {C::SupplierNoVat, C::SupplierVat, C::ManufacturerNoVat},  // 1
        {C::SupplierNoVat, C::SupplierVat, C::ManufacturerVat},    // 2
        {C::SupplierVat, C::SupplierVat, C::ManufacturerNoVat},    // 3
        {C::SupplierVat, C::SupplierVat, C::SupplierVat},          // 4
        {C::SupplierNoVat, C::SupplierNoVat, C::SupplierNoVat},    // 5
        {C::SupplierVat, C::SupplierVat, C::SupplierVat},          // 6
        {C::SupplierNoVat, C::SupplierVat, C::SupplierVat},        // 7
        {C::SupplierNoVat, C::SupplierVat, C::SupplierVat},        // 8
        {C::SupplierVat, C::SupplierVat, C::SupplierVat},          // 9
    };
    return index >= 0 && index < kPriceTypeCount ? &types[index] : nullptr;
}

const QString &PriceTypeName(int index)
{
    static const QStringList names{
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПОСТсНДС*НАЦ"),
        QStringLiteral("Все - ПОСТбезНДС*НАЦ"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
    };
    static const QString none;
    // Out of range, it returns a reference to a static empty string, so the caller's reference
    // stays valid.
    return index >= 0 && index < names.size() ? names[index] : none;
}

}  // namespace pricing
