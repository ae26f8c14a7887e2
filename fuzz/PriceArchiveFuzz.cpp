// The inflate step of the price archive.
#include "FuzzSupport.h"

#include "price/PriceArchive.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = fuzz::writeInput(data, size, QStringLiteral("Price1.abf"));
    const QString target = fuzz::scratchDir() + QStringLiteral("/price.txt");
    // Removed first, so a file found afterwards can only come from this input's failed inflate.
    QFile::remove(target);
    const bool ok = fuzz::accepted([&] { price::InflateFile(archive, target); });
    fuzz::require(ok || !QFile::exists(target), "a damaged archive left a file behind");
    return 0;
}
