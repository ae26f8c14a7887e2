#pragma once

struct CommandContext;

// print KIND [DOC] --pdf FILE: the document the window's preview would show,
// written to FILE (relative to where the command was run). KIND is torg12,
// pricing-sheet, price-tags (DOC an invoice number), order (the current
// order) or sent-order (DOC an order number). Price tags take
// --tag-size 5x8|3x8, else the size last chosen in the window.
int runPrint(CommandContext &ctx);
