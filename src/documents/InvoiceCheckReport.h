#pragma once

#include "Report.h"
#include "pricing/InvoiceCheck.h"

#include <QDate>

namespace documents {

// "Проверка накладной N": the findings by kind, each kind's caption with its
// count, then its lines (line number, code, name, the finding), on as many
// A4 portrait pages as they need. A check that found nothing says so.
Document buildInvoiceCheckReport(const pricing::InvoiceChecks &checks, const QDate &today);

}  // namespace documents
