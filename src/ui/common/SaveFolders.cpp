/*
 * Chooses and remembers the folder a save dialog starts in, with one setting key per kind of file.
 * startPath falls back to the Documents folder when the stored folder is empty, no longer exists
 * or lies inside the settings file's directory. remember stores the chosen file's folder under the
 * same key.
 */
#include "ui/common/SaveFolders.h"

#include "settings/PathKeys.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace savefolders {
namespace {

bool insideDataDirectory(const Settings &settings, const QString &dir)
{
    // Both sides are canonicalised, so symbolic links and ".." cannot hide the data directory; a
    // path that does not exist canonicalises to an empty string.
    const QString data = QFileInfo(QFileInfo(settings.path()).absolutePath()).canonicalFilePath();
    const QString path = QFileInfo(dir).canonicalFilePath();
    // Appending '/' keeps a sibling folder whose name starts with the data folder's name from
    // matching. If the data directory cannot be resolved, nothing counts as inside it.
    return !data.isEmpty() && (path == data || path.startsWith(data + QLatin1Char('/')));
}

QString documents()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath creates the Documents folder when it is missing; if that fails, or there is no such
    // location, the home folder is used.
    if (!docs.isEmpty() && QDir().mkpath(docs))
        return docs;
    return QDir::homePath();
}

}  // namespace

const SettingKey &kindOfCaption(const QString &caption)
{
    // Captions must match exactly; any other caption shares the one generic key.
    if (caption == QStringLiteral("Сохранить в PDF"))
        return cfg::PathPdf;
    if (caption == QStringLiteral("Сохранить"))
        return cfg::PathImportReport;
    if (caption == QStringLiteral("Экспорт в xls"))
        return cfg::PathImportList;
    if (caption == QStringLiteral("Экспорт Прайса"))
        return cfg::PathPriceExport;
    return cfg::PathOther;
}

QString startPath(Settings &settings, const SettingKey &kind, const QString &suggestedName)
{
    QString dir = settings.text(kind);
    if (dir.isEmpty() || !QFileInfo(dir).isDir() || insideDataDirectory(settings, dir))
        dir = documents();
    // Only the file name part of suggestedName is kept; any folder part of it is dropped.
    return suggestedName.isEmpty() ? dir : QDir(dir).filePath(QFileInfo(suggestedName).fileName());
}

void remember(Settings &settings, const SettingKey &kind, const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QString dir = QFileInfo(chosenFile).absolutePath();
    // A folder inside the data directory is never stored, and an unchanged folder is not written
    // again.
    if (!insideDataDirectory(settings, dir) && dir != settings.text(kind))
        settings.setText(kind, dir);
}

}  // namespace savefolders
