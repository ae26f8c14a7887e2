#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

// The distributor's configuration record for the pharmacy, fetched at every
// session as "./config.inf" and copied into the single `config` row.

QString ClientConfigurationPath(const QString &dataDir);

// Column values for the `config` row from the fields of the file's first
// line. `autojv`: the regional caps come from the file; `rowExists`: the row
// is edited rather than created. Throws AppError on a line with fewer than
// 11 fields or a number that cannot be read.
QVariantMap ClientConfigurationValues(const QStringList &fields, bool autojv, bool rowExists);

// Applies "config.inf" of the data directory when there is one and deletes
// it; returns false when there was none. On an error (AppError) the row and
// the file stay as they were.
bool ImportClientConfiguration(Database &db, const QString &dataDir);

// The window title the configuration row asks for: "Вельдана-Клиент: 1.9.45
// Клиент: … [Филиал: …] Регион: …"; nothing when the client has no code yet
// (the title then stays as it is).
std::optional<QString> ClientWindowTitle(Database &db);
