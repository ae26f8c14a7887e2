#pragma once

#include "Report.h"

#include <QList>

namespace documents {

// The area an EAN-13 symbol is drawn in (report units) and its X-dimension,
// the width of one module.
struct BarcodeBox {
    double left, top, width, height;
    double module;
    bool digits;  // the human-readable digits under the bars
};

// The symbol of `code` drawn by libzint as filled bars (and text boxes of its
// digits), centred across the box with the standard quiet zones and filling
// its height; nothing when the code is not a valid EAN-13 or the symbol with
// its quiet zones is wider than the box.
QList<ReportObject> ean13Symbol(const QString &code, const BarcodeBox &box);

// The width of an EAN-13 symbol with its quiet zones (113 modules).
inline constexpr double ean13Width(double module)
{
    return 113 * module;
}

}  // namespace documents
