#include "TargetFile.h"

#include "core/AppError.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exporting {

QString writeError(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason);
}

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

TargetFile::TargetFile(const QString &target, const QString &suffix) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    if (info.isDir())
        throw AppError(writeError(m_target, QStringLiteral("это каталог")));
    m_temp.setFileTemplate(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX")
                           + suffix);
    if (!m_temp.open())
        throw AppError(writeError(m_target, m_temp.errorString()));
    // A temporary file is private to its owner; the export is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(m_temp.fileName()).constData(), 0666 & ~mask);
    m_temp.close();
}

void TargetFile::commit()
{
    const QByteArray temp = QFile::encodeName(m_temp.fileName());
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString syncError = synced ? QString() : systemError();
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw AppError(writeError(m_target, syncError));
    if (std::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0)
        throw AppError(writeError(m_target, systemError()));
    m_temp.setAutoRemove(false);
}

}  // namespace exporting
