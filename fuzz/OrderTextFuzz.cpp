// An order prepared in another program as text: the quick import
// ("code;quantity") and the guided import (code;name;bar codes;quantity)
// with the lists its window shows.
#include "FuzzSupport.h"

#include "core/Clock.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "orders/GuidedImport.h"
#include "orders/QuickImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    const FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 7, 9)));
    fuzz::clearTables({"ordernow"});
    QString path = fuzz::writeInput(data, size, QStringLiteral("zakaz.txt"));
    const bool ok = fuzz::accepted([&] { orders::quickImport(fuzz::db(), orders::ImportType::Text, path, clock, ui); });
    fuzz::require(ok || fuzz::rowCount("ordernow") == 0, "a refused order file left lines in the current order");
    fuzz::require(!fuzz::db().inTransaction(), "the quick import left a transaction open");

    path = fuzz::writeInput(data, size, QStringLiteral("order.txt"));
    orders::GuidedImport guided(fuzz::db());
    if (fuzz::accepted([&] { guided.load(path, ui); })) {
        guided.ready();
        const ResultRows choices = guided.choices();
        for (const QVariantList &row : choices.rows)
            guided.candidates(row.value(0).toString());
        guided.rejects();
        guided.withoutBarCode();
    }
    fuzz::require(!fuzz::db().inTransaction(), "the guided import left a transaction open");
    return 0;
}
