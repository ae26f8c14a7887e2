#pragma once

struct CommandContext;

// price-export --format dbf|xls --out NAME: the price list to NAME.dbf or
// NAME.xls (the extension always appended), NAME relative to where the
// command was run.
int runPriceExport(CommandContext &ctx);
