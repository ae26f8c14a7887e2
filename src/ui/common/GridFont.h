#pragma once

#include <QFont>
#include <QStringList>

// The grids' typeface: Tahoma where installed, else a metric-compatible
// narrow sans, so that prices fit the narrow price columns.
inline QFont gridFont(QFont base)
{
    base.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return base;
}
