#pragma once

#include <QString>

namespace invoices {

// Whether a cell of the lines view is drawn in bold: "Розница" always, and
// the price columns that the selected price type (0 to 9, "Расчет цены")
// works from — some of them only on a vital line ("ЖВ").
bool IsEmphasised(int priceType, const QString &column, bool vital);

}  // namespace invoices
