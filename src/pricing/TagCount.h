#pragma once

#include <QString>

class Database;

namespace pricing {

// The number of price tags to print for a line ("КолЦенников") of invoice
// `doc`, chosen by its line number; never below 0. Returns the count stored.
int SetTagCount(Database &db, const QString &doc, int line, int count);

}  // namespace pricing
