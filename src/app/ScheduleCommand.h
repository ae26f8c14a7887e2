#pragma once

struct CommandContext;

// schedule on HH:MM N | schedule off: the exchange that runs on its own while
// the window is closed (the price update and the invoices each morning at
// HH:MM, the status check every N minutes), as the service page turns it on.
int runSchedule(CommandContext &ctx);
