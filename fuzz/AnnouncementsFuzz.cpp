// The announcement file.
#include "FuzzSupport.h"

#include "announcements/AnnouncementsImport.h"
#include "core/Interaction.h"
#include "db/Database.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    // Emptied first, so the row count below counts only this input's rows.
    fuzz::clearTables({"announcement"});
    const QString path = fuzz::writeInput(data, size, QStringLiteral("announcement"));
    const bool ok = fuzz::accepted([&] { ImportAnnouncements(fuzz::db(), path, ui); });
    fuzz::require(ok || fuzz::rowCount("announcement") == 0, "a refused announcement file left rows");
    // An accepted file must be gone, and a refused one must still be there.
    fuzz::require(ok != QFile::exists(path), "the announcement file was deleted without being stored, or kept");
    // Checked after both outcomes, accepted or refused.
    fuzz::require(!fuzz::db().inTransaction(), "the announcement import left a transaction open");
    return 0;
}
