#pragma once

#include <QString>

// `name` with `extension` (".dbf") at its end: added unless the name already
// ends in it, whatever its case ("price.DBF" stays as typed).
QString withExtension(const QString &name, const QString &extension);
