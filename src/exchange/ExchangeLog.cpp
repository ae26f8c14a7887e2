/*
 * Formats exchange-log entries as one Windows-1251 line "date;time;operation;message;" ended by
 * CRLF, and writes them. AppendExchangeLog appends such a line to a file the caller names.
 * UploadExchangeLog appends it to the data directory's Log.txt and then sends the same line to the
 * server's log directory. Both paths share entryLine and writeFile, so the local and remote copies
 * hold the same bytes.
 */
#include "ExchangeLog.h"

#include "ExchangeSession.h"
#include "RemoteNames.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/TextCodec.h"
#include "core/WorkFile.h"
#include "settings/Settings.h"

#include <QFile>

namespace {

void writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile f(path);
    // The file is opened write-only with the caller's mode (Append or Truncate). A short write
    // counts as a failure, so a partly written entry also raises AppError.
    if (!f.open(QIODevice::WriteOnly | mode) || f.write(bytes) != bytes.size())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, f.errorString()));
}

QByteArray entryLine(const QDateTime &when, const QString &message, const QString &operation)
{
    const QString entry = stamp::shortDate(when.date()) + QLatin1Char(';') + stamp::longTime(when.time())
                          + QLatin1Char(';') + operation + QLatin1Char(';') + message + QLatin1Char(';');
    return text::encode(entry + QStringLiteral("\r\n"), Encoding::Windows1251);
}

}  // namespace

void AppendExchangeLog(const QString &path, const QDateTime &when, const QString &message, const QString &operation)
{
    writeFile(path, entryLine(when, message, operation), QIODevice::Append);
}

void UploadExchangeLog(ExchangeSession &s, FtpClient *ftp, const QString &message, const QString &operation)
{
    const bool ftpConnected = ftp && ftp->connected();
    if (!ftpConnected && !s.sftp().active())
        return;
    const QString name = ClientFileName(s.clientCode(), s.branchCode());
    const QByteArray line = entryLine(s.clock().now(), message, operation);
    writeFile(s.localPath(QStringLiteral("Log.txt")), line, QIODevice::Append);
    // The remote copy is sent from a separate file that holds only this entry, truncated first. An
    // append upload therefore adds just the new line, not the whole local log.
    const WorkFile logtmp(s.localPath(QStringLiteral("logtmp")));
    const QString &transfer = logtmp.path();
    writeFile(transfer, line, QIODevice::Truncate);
    // This check comes after the local write. With no client code, or a name that fails the check,
    // the entry still reaches Log.txt but is not uploaded.
    if (name.isEmpty() || !IsSafeRemoteName(name))
        return;

    try {
        if (!s.settings().flag(cfg::Sftp)) {
            if (!ftpConnected)
                return;
            ftp->changeDir(QStringLiteral("/log"));
            // An existing remote file is appended to. size() gives no value on any request error,
            // so such an error leads to an overwrite instead.
            const bool present = ftp->size(name).has_value();
            ftp->put(transfer, name, present);
        } else if (s.sftp().active()) {
            const QString remote = EncodeRemoteName(QStringLiteral("./log/") + name);
            const bool present = s.sftp().exists(remote);
            s.sftp().upload(transfer, remote,
                            present ? SftpClient::UploadMode::Append : SftpClient::UploadMode::Overwrite);
        }
    } catch (const AppError &) {
        // The distributor's copy is a courtesy; the local log has the entry.
    }
}
