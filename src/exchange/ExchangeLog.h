#pragma once

#include <QString>

class QDateTime;

class ExchangeSession;
class FtpClient;

// One exchange-log entry "date;time;operation;message;": appended to the
// local "Log.txt" (Windows-1251) and to the client's file in the server's
// "log" directory, over the given FTP client when "SFTP" is off, else over
// the open SFTP session. Nothing happens unless one of them is connected;
// transfer errors are not reported, the local line stays in any case.
void UploadExchangeLog(ExchangeSession &session, FtpClient *ftp, const QString &message, const QString &operation);

// Appends one entry to the local log file `path` only; throws AppError when
// the file cannot be written.
void AppendExchangeLog(const QString &path, const QDateTime &when, const QString &message, const QString &operation);
