#pragma once

#include <QString>

class Database;
class Interaction;

namespace rejections {

// Creates table `Rejection` when missing.
void CreateRejectionTable(Database &db);

// Imports one local rejection file (tab-separated, nine fields a line,
// Windows-1251 unless a byte-order mark says otherwise) into `Rejection`.
// The whole file is one transaction: a short line or a field that is not a
// number stops the import with an AppError naming the line, and nothing of
// the file is stored. Blank lines are skipped. Returns the rows stored.
int ImportRejectionFile(Database &db, const QString &path, Interaction &ui);

}  // namespace rejections
