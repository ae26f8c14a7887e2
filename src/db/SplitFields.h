#pragma once

#include <QStringList>
#include <string_view>
#include <vector>

// Splits a line at a separator (";" or TAB, possibly longer): one field more
// than there are separators, empty fields kept, nothing trimmed, no quoting.
QStringList SplitFields(const QString &text, const QString &separator);

// The same on bytes with a one-character separator, into views of the line
// (for bulk imports; `fields` is cleared first).
void SplitFields(std::string_view text, char separator, std::vector<std::string_view> &fields);
