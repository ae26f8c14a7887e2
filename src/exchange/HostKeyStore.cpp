/*
 * Keeps one SFTP key fingerprint for each "[host]:port" entry in a UTF-8 text file, one "entry
 * fingerprint" line each. check() finds the entry's stored fingerprint and compares it. remember()
 * drops any old line for the entry, appends the new one and replaces the whole file at once
 * through QSaveFile.
 */
#include "HostKeyStore.h"

#include "core/AppError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QString entryName(const QString &host, int port)
{
    // Host is trimmed and lowercased so spellings that differ only in case or spaces share one
    // entry; host "Srv ", port 22 gives "[srv]:22".
    return QStringLiteral("[%1]:%2").arg(host.trimmed().toLower()).arg(port);
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as no lines, so every server then counts as Unknown.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

QString HostKeyStore::stored(const QString &entry) const
{
    for (const QString &line : readLines(m_path)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space > 0 && line.left(space) == entry)
            return line.mid(space + 1).trimmed();
    }
    return {};
}

HostKeyStore::Verdict HostKeyStore::check(const QString &host, int port, const QString &fingerprint) const
{
    const QString known = stored(entryName(host, port));
    if (known.isEmpty())
        return Unknown;
    return known == fingerprint ? Match : Changed;
}

void HostKeyStore::remember(const QString &host, int port, const QString &fingerprint)
{
    const QString entry = entryName(host, port);
    QStringList lines;
    for (const QString &line : readLines(m_path))
        if (!line.startsWith(entry + QLatin1Char(' ')))
            lines << line;
    lines << entry + QLatin1Char(' ') + fingerprint;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
        || !f.commit())
        throw AppError(QStringLiteral("Не удалось записать файл ключей серверов %1").arg(m_path));
}
