#include "FtpProtocolLog.h"

#include "core/Utf8OrAnsi.h"

#include <QFile>
#include <QTime>

namespace {

const char *const kSecretPrefixes[] = {"PASS ", "Proxy-Authorization:", "Authorization:"};

}  // namespace

QByteArray FtpProtocolLog::masked(const QByteArray &line)
{
    for (const char *prefix : kSecretPrefixes) {
        const QByteArray p(prefix);
        if (line.size() >= p.size() && line.left(p.size()).compare(p, Qt::CaseInsensitive) == 0)
            return line.left(p.size()) + (p.endsWith(' ') ? "" : " ") + "********";
    }
    return line;
}

void FtpProtocolLog::write(Direction direction, const QByteArray &data)
{
    if (m_path.isEmpty())
        return;
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;  // the log must never stop an exchange
    const QByteArray stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss:zzz")).toLatin1();
    const char *mark = direction == Sent ? "> " : direction == Received ? "< " : "* ";
    QByteArray out;
    for (QByteArray line : data.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Names and texts may be in the 8-bit code page: keep the file
        // valid UTF-8 and such names readable.
        const QByteArray bytes = masked(line);
        out += stamp + ' ' + mark + text::decodeUtf8OrAnsi(bytes).toUtf8() + '\n';
    }
    f.write(out);
}
