// The invoice file.
#include "FuzzSupport.h"

#include "core/Interaction.h"
#include "db/Database.h"
#include "invoices/InvoiceImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilentInteraction ui;
    // All three tables the import fills are emptied first, so a refused file can be checked by
    // their combined row count being zero.
    fuzz::clearTables({"Bills", "BillList", "margin"});
    const QString path = fuzz::writeInput(data, size, QStringLiteral("invoice.txt"));
    const bool ok = fuzz::accepted([&] { invoices::ImportInvoiceFile(fuzz::db(), path, ui); });
    fuzz::require(ok || fuzz::rowCount("Bills") + fuzz::rowCount("BillList") + fuzz::rowCount("margin") == 0,
                  "a refused invoice file left rows");
    // The database is shared by every input, so a refusal must not leave it inside a transaction.
    fuzz::require(!fuzz::db().inTransaction(), "the invoice import left a transaction open");
    return 0;
}
