#pragma once

#include "demo/InvoiceGenerator.h"

#include <QStringList>

namespace invoices {

// Works one finding of each kind of the invoice check into the lines of a
// demo invoice (GenerateInvoiceLines), so the demo shows them at work:
// - the first medicine line becomes a vital drug whose manufacturer's price
//   is above its registered price;
// - the second becomes a vital drug bought 30 % above the manufacturer's
//   price, above any regional wholesale cap: pricing lowers its retail price
//   to the ceiling, and a price typed by hand above it is flagged;
// - the third expires three months after the invoice's date;
// - `earlierLine`, a line of an earlier invoice of the same supplier, comes
//   again at a price 25 % higher (a jump once that invoice is priced).
QStringList WithCheckFindings(QStringList lines, const InvoiceHeader &header, const QString &earlierLine);

}  // namespace invoices
