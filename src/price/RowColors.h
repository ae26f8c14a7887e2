#pragma once

#include <QColor>

namespace price {

// Background of a price row by its marks; the later mark wins. Invalid when
// the row has none (the grid's white stays).
inline QColor rowBackground(bool dopInfo, bool cold, bool stock)
{
    if (stock)
        return QColor(255, 168, 18);
    if (cold)
        return QColor(0, 191, 255);
    if (dopInfo)
        return QColor(Qt::yellow);
    return {};
}

// The "Годен" cell of goods with a short expiry: its own colour, whatever
// the row's marks.
inline QColor shortExpiryBackground()
{
    return QColor(255, 160, 160);
}

inline QColor coldBackground()
{
    return rowBackground(false, true, false);
}

inline QColor stockTextColor()
{
    return rowBackground(false, false, true);
}

}  // namespace price
