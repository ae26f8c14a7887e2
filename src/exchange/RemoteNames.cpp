#include "RemoteNames.h"

#include <QFile>

bool HasBranch(const QString &branchCode)
{
    const QString b = branchCode.trimmed();
    return !b.isEmpty() && b != QLatin1String("0");
}

QString ClientFileName(const QString &clientCode, const QString &branchCode)
{
    return HasBranch(branchCode) ? clientCode + QLatin1Char('_') + branchCode.trimmed() : clientCode;
}

QString EncodeRemoteName(const QString &path)
{
    return QString::fromLatin1(path.toUtf8());
}

QString DecodeRemoteName(const QString &listedName)
{
    for (QChar c : listedName)
        if (c.unicode() > 0xFF)
            return listedName;  // not in wire form: already text
    return QString::fromUtf8(listedName.toLatin1());
}

qint64 LocalFileSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.size();
}

bool IsSafeRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

bool MatchesMask(const QString &name, const QString &mask)
{
    // Greedy match with one backtrack point: the last "*" seen.
    qsizetype n = 0, m = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            star = m++;
            resume = n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}
