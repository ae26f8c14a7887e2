#pragma once

struct CommandContext;

// invoice-export DOC --format dbf-dos|dbf-win|xls-dos|xls-win --out NAME:
// the lines of invoice DOC to NAME with the format's extension appended;
// NAME is taken relative to the directory the command was run from.
int runInvoiceExport(CommandContext &ctx);
