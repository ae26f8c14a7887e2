#pragma once

namespace pricing {

// A retail price brought to 1/scale of a ruble, in double precision: the
// fraction times the scale, then its whole part, the remainder rounded half
// away from zero unless truncating. Binary arithmetic shows: 1.005 gives
// 1.00, 57.125 gives 57.13 (57.12 truncated).
double RoundPrice(double x, int scale, bool truncate);

// The scale of the rounding choice "Округление": 100, 10 or 1 for items 0, 1
// and 2; 0 for no choice.
int RoundingScale(int roundType);

}  // namespace pricing
