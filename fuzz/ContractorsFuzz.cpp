// The contractors file.
#include "FuzzSupport.h"

#include "contractors/ContractorsImport.h"
#include "core/Interaction.h"
#include "db/Database.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    fuzz::clearTables({"contractors"});
    const QString path = fuzz::writeInput(data, size, QStringLiteral("Contractors.abf"));
    const bool ok = fuzz::accepted([&] { ImportContractors(fuzz::db(), path, ui); });
    // Either the contractors are stored and the file is deleted, or the import refuses and the
    // file stays, so ok must differ from whether the file still exists.
    fuzz::require(ok != QFile::exists(path), "the contractors file was deleted without being stored, or kept");
    return 0;
}
