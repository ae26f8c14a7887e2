#pragma once

#include <QString>

namespace documents {

// An EAN-13 code as the till reads it: exactly 13 digits, the last one the
// check digit of the first twelve (weights 1 and 3 from the left). A code
// with a wrong check digit would scan as another product or not at all.
bool isValidEan13(const QString &code);

}  // namespace documents
