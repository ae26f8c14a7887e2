/*
 * Finds the shipped user guide and opens it: userGuidePath tries the installed location relative
 * to the executable, then the build-time source path, and returns the canonical path of the first
 * existing file with the ".." resolved. OpenUserGuide shows an error and returns false when no
 * guide is found or the desktop cannot open it.
 */
#include "UserGuide.h"

#include "DesktopActions.h"
#include "core/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace help {

QString userGuidePath(const QString &executableDir)
{
    // The installed copy first: an installed program never reads a source tree.
    const QString candidates[] = {
        executableDir + QStringLiteral("/../share/veldana-client/guide/index.html"),
        QStringLiteral(VELDANA_SOURCE_GUIDE "/index.html"),
    };
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).canonicalFilePath();
    return {};
}

bool OpenUserGuide(const QString &executableDir, DesktopActions &desktop, Interaction &ui)
{
    const QString path = userGuidePath(executableDir);
    if (path.isEmpty()) {
        ui.showError(QStringLiteral("Руководство пользователя не найдено: переустановите программу"));
        return false;
    }
    if (!desktop.openUrl(QUrl::fromLocalFile(path))) {
        ui.showError(QStringLiteral("Не удалось открыть %1").arg(path));
        return false;
    }
    return true;
}

}  // namespace help
