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
        if (exe.isDir() && exe.isWritable()) {
            dir = executableDir;
        } else {
            QString base = qEnvironmentVariable("XDG_DATA_HOME");
            if (base.isEmpty())
                base = QDir::homePath() + QStringLiteral("/.local/share");
            dir = base + QStringLiteral("/veldana-client");
        }
    }
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("Не удалось создать каталог данных %1").arg(dir));
    return QDir(dir).absolutePath();
}
