#pragma once

#include "ObjectTable.h"
#include "Requisites.h"

#include <optional>
#include <span>

// The title block both printouts of an invoice share (TORG-12 and the pricing
// sheet): the parties, the contract, the transport note and the terms, and the
// document's number and date boxes beside its heading.
namespace documents {

struct InvoiceRecord;

// Objects common to both title blocks, at page offset (0, 0); each document
// adds its own heading and boxes.
std::span<const Cell> invoiceTitleBlock();

// Values of the block's data cells; the pharmacy's two lines exist only when
// a pharmacy is chosen.
Values invoiceTitleValues(const InvoiceRecord &invoice, const Contractor &supplier,
                          const std::optional<Contractor> &pharmacy);

}  // namespace documents
