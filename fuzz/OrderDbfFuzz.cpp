// An order prepared in another program as a DBF table.
#include "FuzzSupport.h"

#include "core/Clock.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "orders/QuickImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    const FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 7, 9)));
    fuzz::clearTables({"ordernow"});
    const QString path = fuzz::writeInput(data, size, QStringLiteral("zakaz.dbf"));
    const bool ok = fuzz::accepted([&] { orders::quickImport(fuzz::db(), orders::ImportType::Dbf, path, clock, ui); });
    fuzz::require(ok || fuzz::rowCount("ordernow") == 0, "a refused table left lines in the current order");
    fuzz::require(!fuzz::db().inTransaction(), "the DBF import left a transaction open");
    return 0;
}
