#pragma once

#include <QString>

class Database;
class Interaction;

// The requisites of the distributor's legal entities, "Contractors.abf": one
// entity a line, ten tab-separated fields (short name, full name, address,
// account, bank, correspondent account, BIK, director, accountant, storage
// manager). A short name already in `contractors` is skipped: rows present
// are never changed; empty lines are skipped. The file is deleted once every
// line is in.
//
// Throws AppError when the file cannot be read or a line has fewer than ten
// fields; the lines before it stay imported and the file is kept.
void ImportContractors(Database &db, const QString &path, Interaction &ui);
