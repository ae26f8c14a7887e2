#pragma once

struct CommandContext;

// order-import FILE [--format txt|dbf|xls]: the quick import of an order
// file into the current order, read as its content says (text, DBF or Excel
// whatever --format says). Prints what was added and what was not found;
// the file is deleted once something was added, kept (exit 1) otherwise.
int runOrderImport(CommandContext &ctx);
