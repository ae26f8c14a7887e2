/*
 * Writes an export so that the target path ends up with either the new complete content or what it
 * had before. The constructor creates a hidden, empty file next to the target. write() reopens
 * that file by name and replaces its whole content. commit() flushes it to disk and renames it
 * over the target. The temporary file is removed when the object is destroyed unless commit() has
 * succeeded, so the calls must run in the order constructor, write, commit.
 */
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

// Only the listed errno values get fixed wording; any other value falls back to the C library's
// message, decoded from the local 8-bit encoding.
QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено записать");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода диска");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

// Reads errno at the moment of the call, so callers take it before close() or any other call that
// could overwrite it.
QString systemError()
{
    return systemReason(errno);
}

}  // namespace

// The path is made absolute once, so the temporary file's directory and the rename in commit()
// both refer to the same place.
TargetFile::TargetFile(const QString &target, const QString &suffix) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    if (info.isDir())
        throw AppError(writeError(m_target, QStringLiteral("это каталог")));
    // The temporary file sits in the target's own directory, so the final rename stays on one
    // filesystem. For example, "/d/out.xls" with suffix ".xlsx" gives "/d/.out.xls.XXXXXX.xlsx",
    // with the X's filled in by Qt.
    m_temp.setFileTemplate(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX")
                           + suffix);
    if (!m_temp.open())
        throw AppError(writeError(m_target, m_temp.errorString()));
    // A temporary file is private to its owner; the export is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(m_temp.fileName()).constData(), 0666 & ~mask);
    // The handle is closed here because write() and outside libraries reopen the file by its name.
    m_temp.close();
}

void TargetFile::write(const QByteArray &bytes)
{
    // O_TRUNC makes each call replace the previous content instead of appending to it.
    const int fd = ::open(QFile::encodeName(m_temp.fileName()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw AppError(writeError(m_target, systemError()));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried with the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 bytes would loop forever, so it is reported as a full disk.
        if (n <= 0) {
            // The reason is captured before close(), which may change errno.
            const QString reason = n < 0 ? systemError() : systemReason(ENOSPC);
            ::close(fd);
            throw AppError(writeError(m_target, reason));
        }
        done += n;
    }
    // close() can report a delayed write error, so its result is checked too.
    if (::close(fd) != 0)
        throw AppError(writeError(m_target, systemError()));
}

void TargetFile::commit()
{
    const QByteArray temp = QFile::encodeName(m_temp.fileName());
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    // The data is flushed before the rename, so the target never names a file whose content has
    // not yet reached the disk.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString syncError = synced ? QString() : systemError();
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw AppError(writeError(m_target, syncError));
    // On POSIX, rename replaces an existing target in a single step.
    if (std::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0)
        throw AppError(writeError(m_target, systemError()));
    // Auto-removal is switched off only after a successful rename; if anything above throws, the
    // destructor deletes the temporary file.
    m_temp.setAutoRemove(false);
}

}  // namespace exporting
