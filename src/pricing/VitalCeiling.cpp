#include "VitalCeiling.h"

#include <algorithm>
#include <cmath>

namespace pricing {

double CeilingPrice(const CeilingTerms &t)
{
    const double exact = t.base * (1 + t.wholesaleCap / 100 + t.retailCap / 100) * (1 + t.vat / 100);
    // 143 may come out as 142.99999999999997: a millionth of a kopeck is
    // binary noise, not a reason to take a kopeck off.
    return std::floor(exact * 100 + 1e-6) / 100;
}

std::optional<double> CeilingBase(double manufacturerNoVat, std::optional<double> registered)
{
    if (!registered || !(*registered > 0) || !(manufacturerNoVat > 0))
        return std::nullopt;
    return std::min(manufacturerNoVat, *registered);
}

bool AboveLimit(double price, double limit)
{
    return price - limit >= 0.005;
}

}  // namespace pricing
