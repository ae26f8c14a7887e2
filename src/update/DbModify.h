#pragma once

#include <QStringList>

class Settings;

namespace update {

// "DbModify.abf": one key of section `DataBase` a line, each set to 1 so
// that the next start-up makes the change the new version needs (a price
// table re-created, the announcement table created) and resets it to 0.
// Lines that are not plain key names (letters, digits, "_") and blank lines
// are ignored. Writes the keys in one write, then removes the file; returns the keys
// set (none when the file cannot be read).
QStringList ApplyDbModify(Settings &settings, const QString &path);

}  // namespace update
