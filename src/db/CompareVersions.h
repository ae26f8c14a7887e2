#pragma once

#include <QString>

// Compares dotted version texts component by component, as numbers:
// 0 equal, 1 a is newer, -1 a is older, -2 the two have a different number of
// components (and are not the same text).
int CompareVersions(const QString &a, const QString &b);
