#pragma once

#include <QByteArray>
#include <QString>

// The FTP dialogue appended to "ftp.log" in UTF-8, each line stamped
// "hh:nn:ss:zzz". Passwords (PASS, proxy credentials) never reach the file.
class FtpProtocolLog {
public:
    enum Direction { Info, Sent, Received };

    explicit FtpProtocolLog(QString path) : m_path(std::move(path)) {}

    // `data` may hold several lines; each is written on its own.
    void write(Direction direction, const QByteArray &data);
    static QByteArray masked(const QByteArray &line);

private:
    QString m_path;
};
