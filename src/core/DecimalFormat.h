#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Numbers as the pharmacy sees them: a decimal comma everywhere.
namespace num {

// Fixed point with two decimals, half away from zero: 105 -> "105,00".
QString fixed2(double value);
// The same as plain characters, for bulk imports.
std::string fixed2Chars(double value);

// Shortest general form with up to `digits` significant digits: 12.5 -> "12,5",
// 33.2999992370605 (a float widened) -> "33,2999992370605".
QString general(double value, int digits = 15);

// Reads "12,5", "12.5", " 7 " (surrounding blanks allowed); nothing else.
std::optional<double> parse(const QString &text);

// The same on ASCII text (bytes of a file), without making a QString.
std::optional<double> parse(std::string_view text);

// Reads a whole number; surrounding blanks allowed.
std::optional<qint64> parseInt(const QString &text);

}  // namespace num
