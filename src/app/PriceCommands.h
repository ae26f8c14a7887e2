#pragma once

struct CommandContext;

// demo-price [--lines N]: fills table `price` of the data directory with a
// generated price list (100 000 lines by default).
int runDemoPrice(CommandContext &ctx);
