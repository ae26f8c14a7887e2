#pragma once

struct CommandContext;

// price-update [--sftp-address HOST] [--sftp-port N]: the price list update.
// A required program update is answered by --yes/--no; --yes ends with status 1
// since the program update itself is not run from here.
int runPriceUpdate(CommandContext &ctx);

// demo-price-archive --out FILE [--lines N]: a distributor's price archive of
// generated goods, for the demo distributor.
int runDemoPriceArchive(CommandContext &ctx);
