#pragma once

struct CommandContext;

// invoice-price DOC: prices invoice DOC with the saved pricing settings, as
// "Расценить" would, and prints each line's result.
int runInvoicePrice(CommandContext &ctx);
