#pragma once

#include "demo/PriceGenerator.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Files a distributor publishes for a pharmacy, in Windows-1251 as it sends
// them; each carries its document number on every line.

// A rejection of the first `lines` goods.
QByteArray RejectionFileBytes(const QString &doc, const std::vector<price::PriceLine> &goods, int lines);
// An invoice of `lines` lines taken from the goods; `seed` picks them.
QByteArray InvoiceFileBytes(const QString &doc, const std::vector<price::PriceLine> &goods, int lines, quint32 seed);
