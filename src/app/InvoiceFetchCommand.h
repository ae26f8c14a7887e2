#pragma once

struct CommandContext;

// invoices-fetch: downloads and imports the client's invoices (--yes/--no
// answer the question about the backup server).
int runInvoicesFetch(CommandContext &ctx);
// demo-invoices --out DIR --for CODE_BRANCH ...: invoice files for the demo
// distributor, made from goods of the generated price list.
int runDemoInvoices(CommandContext &ctx);
