/*
 * Decides which server files are a client's rejection files: a listing mask for the server, a
 * stricter name test after listing, and the move of a kept file into a folder under a free name.
 */
#include "RejectionFiles.h"

#include "exchange/RemoteNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rejections {

QString RejectionMask(const QString &clientCode, const QString &branchCode)
{
    const QString head = QStringLiteral("От*.") + clientCode;
    // With client "123" and branch "7" the mask is "От*.123_7"; without a branch it is "От*.123*",
    // which also matches longer codes such as "1234", so names still go through
    // IsRejectionFileFor.
    return HasBranch(branchCode) ? head + QLatin1Char('_') + branchCode.trimmed() : head + QLatin1Char('*');
}

bool IsRejectionFileFor(const QString &name, const QString &clientCode, const QString &branchCode)
{
    return name.startsWith(QStringLiteral("От")) && IsClientRemoteName(name, clientCode, branchCode, BranchFiles::Skip);
}

QStringList OwnRejectionFiles(const QStringList &listed, const QString &clientCode, const QString &branchCode)
{
    QStringList names;
    for (const QString &name : listed)
        if (IsSafeRemoteName(name) && IsRejectionFileFor(name, clientCode, branchCode))
            names << name;
    return names;
}

QString KeepRejectionCopy(const QString &path, const QString &dir)
{
    const QFileInfo from(path);
    if (from.absoluteDir() == QDir(dir))
        return path;
    QString target = QDir(dir).filePath(from.fileName());
    for (int n = 2; QFile::exists(target); ++n)
        target = QDir(dir).filePath(QStringLiteral("%1 (%2)").arg(from.fileName()).arg(n));
    // A failed rename leaves the file where it was and returns its old path.
    return QFile::rename(path, target) ? target : path;
}

QString ReceivedRejectionsFolder(const QString &dataDir)
{
    return dataDir + QStringLiteral("/received");
}

}  // namespace rejections
