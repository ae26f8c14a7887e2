// An order prepared in a spreadsheet (.xls or .xlsx, told apart by content).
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
    const QString path = fuzz::writeInput(data, size, QStringLiteral("zakaz.xls"));
    const bool ok = fuzz::accepted([&] { orders::quickImport(fuzz::db(), orders::ImportType::Excel, path, clock, ui); });
    fuzz::require(ok || fuzz::rowCount("ordernow") == 0, "a refused workbook left lines in the current order");
    fuzz::require(!fuzz::db().inTransaction(), "the spreadsheet import left a transaction open");
    return 0;
}
