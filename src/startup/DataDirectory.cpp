/*
 * Chooses the data directory. The override is used if it is non-empty. Otherwise the executable's
 * directory is used when it is a writable directory with no share/veldana-client beside it.
 * Failing that, a veldana-client folder under XDG_DATA_HOME or ~/.local/share is used. The chosen
 * path is created if needed and returned as an absolute path.
 */
#include "DataDirectory.h"

#include "core/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString resolveDataDirectory(const QString &overrideDir, const QString &executableDir)
{
    QString dir = overrideDir;
    if (dir.isEmpty()) {
        const QFileInfo exe(executableDir);
        // An installed copy (<prefix>/bin beside <prefix>/share/veldana-client)
        // keeps its data per user, even where root could write into /usr/bin.
        const bool installed = QFileInfo(executableDir + QStringLiteral("/../share/veldana-client")).isDir();
        if (exe.isDir() && exe.isWritable() && !installed) {
            dir = executableDir;
        } else {
            QString base = qEnvironmentVariable("XDG_DATA_HOME");
            if (base.isEmpty())
                base = QDir::homePath() + QStringLiteral("/.local/share");
            dir = base + QStringLiteral("/veldana-client");
        }
    }
    // mkpath also succeeds when the directory already exists, so only a failure to create it
    // throws.
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("Не удалось создать каталог данных %1").arg(dir));
    return QDir(dir).absolutePath();
}
