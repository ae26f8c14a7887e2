#pragma once

struct CommandContext;

// print KIND [DOC] --pdf FILE | --printer NAME: the document the window's
// preview would show, written to FILE (relative to where the command was run)
// or printed on the system's printer NAME without a dialog, or both. KIND is torg12, upd,
// pricing-sheet, price-tags (DOC an invoice number), order (the current
// order) or sent-order (DOC an order number). Price tags take
// --tag-size 5x8|3x8, else the size last chosen in the window.
int runPrint(CommandContext &ctx);
