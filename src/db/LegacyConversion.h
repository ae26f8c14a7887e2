#pragma once

#include <QString>

class Database;

// "b.vt" in the data directory: the database of an older client.
QString LegacyDatabasePath(const QString &dataDir);

// Copies the older database's orders, invoices, margins, contractors,
// archive and configuration into the current tables, all in one
// transaction, then deletes the file. The configuration row is updated from
// the old Config's first row (appended only when there is none). A missing
// table or column, or a value that does not fit its column, throws AppError
// with nothing converted and the file kept for the next start.
void ConvertLegacyDatabase(Database &db, const QString &legacyPath);
