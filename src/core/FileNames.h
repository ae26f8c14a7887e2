#pragma once

#include <QString>

// `name` with `extension` (".dbf") at its end: added unless the name already
// ends in it, whatever its case ("price.DBF" stays as typed).
QString withExtension(const QString &name, const QString &extension);

// The file a typed name stands for, with `extension` added as withExtension
// does. Throws AppError, saying why, when the name holds no file name: empty,
// a folder (it ends in a separator, or such a folder exists) or only the
// extension ("out/.dbf").
QString fileNameToWrite(const QString &name, const QString &extension);
