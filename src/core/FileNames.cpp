/*
 * Turns a typed name into a file path to write. It rejects names that hold no file name and
 * appends the extension when it is missing.
 */
#include "core/FileNames.h"

#include "core/AppError.h"

#include <QDir>
#include <QFileInfo>

QString withExtension(const QString &name, const QString &extension)
{
    if (name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    return name + extension;
}

QString fileNameToWrite(const QString &name, const QString &extension)
{
    // Messages show the name with native separators, for example backslashes on Windows.
    const QString shown = QDir::toNativeSeparators(name);
    if (name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Не указано имя файла"));
    const QString last = QFileInfo(name).fileName();
    // A trailing slash, a last part of "." or "..", or an existing directory each count as a
    // folder.
    if (name.endsWith(QLatin1Char('/')) || last == QLatin1String(".") || last == QLatin1String("..")
        || QFileInfo(name).isDir())
        throw AppError(QStringLiteral("«%1» — это папка, а не файл: укажите имя файла").arg(shown));
    // In "out/.dbf" the last part ".dbf" equals the extension, so no name precedes it.
    if (last.compare(extension, Qt::CaseInsensitive) == 0)
        throw AppError(QStringLiteral("В имени «%1» нет имени файла, только расширение: укажите имя файла").arg(shown));
    return withExtension(name, extension);
}
