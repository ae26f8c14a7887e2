/*
 * Checks an EAN-13's characters and check digit in one pass.
 */
#include "Ean13.h"

namespace documents {

bool isValidEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const char16_t c = code[i].unicode();
        if (c < u'0' || c > u'9')  // QChar::isDigit would take other scripts' digits
            return false;
        if (i < 12)
            sum += (c - u'0') * (i % 2 ? 3 : 1);
    }
    // A weighted sum of 87 needs 3; the outer % 10 makes a sum ending in 0 need 0.
    return (10 - sum % 10) % 10 == code[12].unicode() - u'0';
}

}  // namespace documents
