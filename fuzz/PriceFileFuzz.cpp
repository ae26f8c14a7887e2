// The distributor's price file: the line parser and the rebuild of `price`.
#include "FuzzSupport.h"

#include "core/Interaction.h"
#include "db/Database.h"
#include "price/PriceFileImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    const qint64 before = fuzz::rowCount("price");
    const QString path = fuzz::writeInput(data, size, QStringLiteral("price.txt"));
    const bool ok = fuzz::accepted([&] { price::ImportPriceFile(fuzz::db(), path, 3.5, 25, ui); });
    fuzz::require(ok || fuzz::rowCount("price") == before, "a refused price file changed the price list");
    fuzz::require(!fuzz::db().inTransaction(), "the price import left a transaction open");
    // The price field alone, with and without a pharmacy margin.
    if (size <= 64) {
        const QString field = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
        price::linePrices(field, -7, -1);
        price::linePrices(field, 0, 12.5);
    }
    return 0;
}
