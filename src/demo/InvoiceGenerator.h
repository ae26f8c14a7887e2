#pragma once

#include "demo/PriceGenerator.h"

#include <QDate>
#include <QStringList>
#include <vector>

// Invoice files as a distributor writes them, made from goods of a price
// list: for the demo distributor and for measuring the import.
namespace invoices {

struct InvoiceHeader {
    QString doc;
    QDate date;
    QString contract;
    QDate contractDate;
    QString supplier;  // the supplier's short name, as in the contractors file
    QString filial;    // the branch the invoice is addressed to
};

// `count` lines of one invoice (TAB-separated, 31 fields, numbers with a
// point) for distinct goods picked from `goods` by `seed`. Medicines carry
// VAT 10 %, other goods the standard 22 % in the standard-rate columns.
QStringList GenerateInvoiceLines(const InvoiceHeader &header, const std::vector<price::PriceLine> &goods, int count,
                                 quint32 seed);

}  // namespace invoices
