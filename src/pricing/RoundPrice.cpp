#include "RoundPrice.h"

#include <cmath>

namespace pricing {

double RoundPrice(double x, int scale, bool truncate)
{
    double whole = 0;
    double b = std::modf(x, &whole) * scale;
    // A price already on a step (62.40 at scale 10) comes out of binary
    // arithmetic as 3.9999999999999 steps; cutting that would lose a step.
    const double nearest = std::round(b);
    if (std::fabs(b - nearest) < 1e-6)
        b = nearest;
    double d = 0;
    const double r = std::modf(b, &d);
    if (!truncate) {
        if (r >= 0.5)
            d += 1;
        if (r <= -0.5)
            d -= 1;
    }
    return whole + d / scale;
}

int RoundingScale(int roundType)
{
    switch (roundType) {
    case 0:
        return 100;
    case 1:
        return 10;
    case 2:
        return 1;
    default:
        return 0;
    }
}

}  // namespace pricing
