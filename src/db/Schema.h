#pragma once

#include <QString>

class Database;
class Settings;

namespace schema {

// The statement that creates table `price` in its current shape; the price
// update re-creates the table with it.
QString priceTableStatement(const QString &tableName = QStringLiteral("price"));

// Every start-up table (CREATE TABLE IF NOT EXISTS), then the two steps the
// settings file asks for (ModifyAnnouncement, ModifyPrice).
void createTables(Database &db, Settings &settings);

// Upgrades keyed by config.version and config.dbversion; each runs in its own
// transaction, so a failing statement leaves the database as it was. Then
// every invoice line, pricing row and archive row without a line number
// (`nline`) gets one (see Schema.cpp), at every start, so that rows an older
// version or the legacy conversion wrote join again.
void upgrade(Database &db);

}  // namespace schema
