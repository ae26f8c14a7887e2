#pragma once

struct CommandContext;

// order-import FILE [--format txt|dbf|xls]: the quick import of an order
// file into the current order (the file is deleted after a successful import).
int runOrderImport(CommandContext &ctx);
