#pragma once

#include "Report.h"
#include "Torg12.h"

// The universal transfer document ("УПД") of an invoice with status 1: a VAT
// invoice and a transfer document in one, landscape A4. It prints what the
// TORG-12 of the invoice prints (the same parties, lines and totals) in the
// usual form of the document: the VAT invoice's heading and parties, a table
// with each line's unit, rate and VAT, each page's totals, "Всего к оплате"
// and the signatures of both sides.
namespace documents {

// A quantity or sum that is not a number throws AppError.
Document buildUpd(const Torg12 &note);

}  // namespace documents
