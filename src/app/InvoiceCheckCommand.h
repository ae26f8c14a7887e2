#pragma once

struct CommandContext;

// invoice-check DOC: prints the findings of the check of invoice DOC, one a
// line, TAB-separated: invoice, line number, code, name, kind (register,
// ceiling, expiry, jump), text. Exit 1 when a register or ceiling finding is
// among them (a script can hold the invoice), 0 otherwise.
int runInvoiceCheck(CommandContext &ctx);
