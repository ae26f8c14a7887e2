#pragma once

#include <optional>

namespace pricing {

// The legal ceiling of a vital drug's retail price:
//   P × (1 + W/100 + R/100) × (1 + VAT/100)
// P the manufacturer's actual price without VAT, never more than the
// registered price; W the region's wholesale cap and R its retail cap for
// P's band, both taken of P (not one on top of the other); VAT the line's
// rate. The result is cut down to whole kopecks: a ceiling rounded up would
// allow a kopeck the law does not.
struct CeilingTerms {
    double base = 0;          // P
    double wholesaleCap = 0;  // W, percent
    double retailCap = 0;     // R, percent
    double vat = 0;           // percent
};
double CeilingPrice(const CeilingTerms &t);

// P of a line: its manufacturer's price without VAT, or the registered price
// when that is lower. Nothing when the line has no registered price (null or
// not above zero) or no manufacturer's price: such a line has no ceiling.
std::optional<double> CeilingBase(double manufacturerNoVat, std::optional<double> registered);

// A price above a limit by at least half a kopeck: stored prices carry two
// decimals, so binary noise never makes a price "above" its equal.
bool AboveLimit(double price, double limit);

}  // namespace pricing
