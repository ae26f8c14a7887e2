// The rejection file.
#include "FuzzSupport.h"

#include "core/Interaction.h"
#include "db/Database.h"
#include "rejections/RejectionImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    // The table is created before it is emptied on every input. An empty Rejection table is what
    // lets a refused file be caught by a zero row count.
    rejections::CreateRejectionTable(fuzz::db());
    fuzz::clearTables({"Rejection"});
    const QString path = fuzz::writeInput(data, size, QStringLiteral("reject.txt"));
    const bool ok = fuzz::accepted([&] { rejections::ImportRejectionFile(fuzz::db(), path, ui); });
    fuzz::require(ok || fuzz::rowCount("Rejection") == 0, "a refused rejection file left rows");
    fuzz::require(!fuzz::db().inTransaction(), "the rejection import left a transaction open");
    return 0;
}
