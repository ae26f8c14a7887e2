#include "DesktopActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace help {

QString SystemDesktop::findProgram(const QString &program) const
{
    return QStandardPaths::findExecutable(program);
}

bool SystemDesktop::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool SystemDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QUrl addressUrl(const QString &text, const QString &baseDir)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // A scheme of two letters or more: a one-letter one would be a Windows drive.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(t).hasMatch())
        return QUrl(t);
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("https://") + t);
    // A relative text is resolved against baseDir, and ".." parts are folded by cleanPath; an
    // absolute path ignores baseDir.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(baseDir).absoluteFilePath(t)));
}

}  // namespace help
