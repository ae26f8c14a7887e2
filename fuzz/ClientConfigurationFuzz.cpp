// The client configuration file "config.inf", into a fresh `config` row and
// into one the user set to take the regional caps from the file.
#include "FuzzSupport.h"

#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/ClientConfiguration.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const bool existing : {false, true}) {
        fuzz::clearTables({"config"});
        if (existing)
            ConfigRow(fuzz::db()).set({{QStringLiteral("autojv"), 1}, {QStringLiteral("m50"), 30}});
        const QString path = fuzz::writeInput(data, size, QStringLiteral("config.inf"));
        const bool ok = fuzz::accepted([&] { ImportClientConfiguration(fuzz::db(), fuzz::scratchDir()); });
        fuzz::require(ok != QFile::exists(path), "config.inf was deleted without being applied, or kept");
        fuzz::accepted([&] { ClientWindowTitle(fuzz::db()); });
    }
    return 0;
}
