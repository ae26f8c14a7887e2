// An order prepared in another program as text: the quick import
// ("code;quantity") and the guided import (code;name;bar codes;quantity)
// with the lists its window shows.
#include "FuzzSupport.h"

#include "core/Interaction.h"
#include "db/Database.h"
#include "orders/GuidedImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::quickImportInput(data, size, QStringLiteral("zakaz.txt"));

    SilentInteraction ui;
    const QString path = fuzz::writeInput(data, size, QStringLiteral("order.txt"));
    orders::GuidedImport guided(fuzz::db());
    if (fuzz::accepted([&] { guided.load(path, ui); })) {
        guided.ready();
        const ResultRows choices = guided.choices();
        for (const QVariantList &row : choices.rows)
            guided.candidates(row.value(0).toInt());
        guided.rejects();
        guided.withoutBarCode();
    }
    fuzz::require(!fuzz::db().inTransaction(), "the guided import left a transaction open");
    return 0;
}
