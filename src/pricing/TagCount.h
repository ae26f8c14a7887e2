#pragma once

#include <QString>

class Database;

namespace pricing {

// The number of price tags to print for a line ("КолЦенников"), never below
// 0. Returns the count stored.
int SetTagCount(Database &db, const QString &doc, const QString &code, int count);

}  // namespace pricing
