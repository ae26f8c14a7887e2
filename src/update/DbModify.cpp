/*
 * Reads the key list, keeps each trimmed line that is a plain identifier and not yet seen, and
 * writes all of them as DataBase=1 in one call to the ini. It then deletes the list file.
 */
#include "DbModify.h"

#include "core/TextCodec.h"
#include "settings/Settings.h"

#include <QFile>
#include <QRegularExpression>

namespace update {

QStringList ApplyDbModify(Settings &settings, const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty list and stays on disk.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = text::decode(f.readAll());
    f.close();

    static const QRegularExpression plainKey(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList keys;
    QVector<std::tuple<QString, QString, QString>> entries;
    for (const QString &line : text::splitLines(text)) {
        const QString key = line.trimmed();
        // Duplicates are compared without case: after "Foo", a later "FOO" is skipped, and only
        // "Foo" is written.
        if (!plainKey.match(key).hasMatch() || keys.contains(key, Qt::CaseInsensitive))
            continue;
        keys << key;
        entries.append({QStringLiteral("DataBase"), key, QStringLiteral("1")});
    }
    if (!entries.isEmpty())
        settings.ini().setValues(entries);
    // Only once the keys are on disk: a failed write leaves the list to read again.
    QFile::remove(path);
    return keys;
}

}  // namespace update
