#pragma once

#include <QString>

// Where Config.ini, base.abs and the work files live: `overrideDir` when
// given, else the executable's directory when writable and not an installed
// copy (a portable install), else $XDG_DATA_HOME/veldana-client. The
// directory is created if needed.
QString resolveDataDirectory(const QString &overrideDir, const QString &executableDir);
