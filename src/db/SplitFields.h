#pragma once

#include <QStringList>

// Splits a line at a separator (";" or TAB, possibly longer): one field more
// than there are separators, empty fields kept, nothing trimmed, no quoting.
QStringList SplitFields(const QString &text, const QString &separator);
