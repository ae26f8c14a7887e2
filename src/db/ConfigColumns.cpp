/*
 * Collects pointers to every config column definition in one static array, built on the first call
 * and returned as a span of its 25 entries.
 */
#include "db/ConfigColumns.h"

namespace conf {

std::span<const ConfigColumn *const> AllColumns()
{
    static const ConfigColumn *const all[] = {
        &RegistrationCode, &PriceNumber,    &Region,        &Name,        &BranchCode, &BranchName, &PharmacyName,
        &Discount,         &PharmacyMargin, &CapUpTo50,     &Cap50To500,  &CapOver500, &Version,    &DbVersion,
        &Rounding,         &PriceType,      &MarginPercent, &JvType,      &AutoJv,     &AutoImport, &AutoImportDir,
        &AutoExport,       &AutoExportDir,  &DateOfOrder,   &TimeOfOrder,
    };
    return all;
}

}  // namespace conf
