/*
 * Fills the load's own model with the price rows read through the calling thread's connection, and
 * records in `failed` whether the query threw AppError.
 */
#include "PriceGridLoad.h"

#include "PriceRows.h"
#include "core/AppError.h"

namespace price {

void PriceGridLoad::load(Database &db)
{
    const bool withPharmacyPrice = showsPharmacyPrice(db);
    try {
        model->setRows(PriceRows::load(db, withPharmacyPrice, groupClause));
        failed = false;
    } catch (const AppError &) {
        failed = true;
    }
}

}  // namespace price
