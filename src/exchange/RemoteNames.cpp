/*
 * Stateless helpers for names on the distributors' servers. They cover matching a listed name to a
 * client's code and branch, and moving between text and the wire form that holds each UTF-8 byte
 * as one Latin-1 character. They also check and shorten names for local use and match shell-style
 * masks. IsClientRemoteName builds on ClientFileName and IsBranchRemoteName.
 */
#include "RemoteNames.h"

#include <QCryptographicHash>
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

bool IsBranchRemoteName(const QString &name, const QString &clientCode)
{
    const QString code = clientCode.trimmed();
    if (code.isEmpty())
        return false;
    // The last ".code_" is searched, so "a.12345_7" gives branch "7" and passes, while
    // "a.12345_7x" fails the digit check.
    const QString head = QLatin1Char('.') + code + QLatin1Char('_');
    const qsizetype at = name.lastIndexOf(head);
    if (at < 0)
        return false;
    const QStringView branch = QStringView(name).mid(at + head.size());
    if (branch.isEmpty())
        return false;
    for (QChar c : branch)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool IsClientRemoteName(const QString &name, const QString &clientCode, const QString &branchCode, BranchFiles branches)
{
    const QString code = clientCode.trimmed();
    if (code.isEmpty())
        return false;
    // Code "12345" with branch "2" accepts only names ending ".12345_2"; with branch "0" or empty,
    // names ending ".12345".
    if (name.endsWith(QLatin1Char('.') + ClientFileName(code, branchCode)))
        return true;
    return !HasBranch(branchCode) && branches == BranchFiles::Take && IsBranchRemoteName(name, code);
}

QString EncodeRemoteName(const QString &path)
{
    // Each UTF-8 byte becomes one character: "é", two bytes in UTF-8, becomes two characters.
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

namespace {

// The longest beginning of `text` (whole characters) within `bytes` bytes of UTF-8.
QString utf8Prefix(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one step so a character beyond the BMP is never cut in
        // half.
        const qsizetype step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(i, step).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        i += step;
    }
    return text.left(i);
}

}  // namespace

QString LocalNameOf(const QString &remoteName)
{
    const QByteArray utf8 = remoteName.toUtf8();
    // Up to 200 bytes the name stays. A longer one becomes its first 80 bytes of whole characters,
    // "~", 16 hex digits of the SHA-256 of its UTF-8, and its ending from the last point. The
    // ending is dropped when over 64 bytes or when the point is first.
    if (utf8.size() <= MaxLocalNameBytes)
        return remoteName;
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(16));
    const qsizetype point = remoteName.lastIndexOf(QLatin1Char('.'));
    QString ending = point > 0 ? remoteName.mid(point) : QString();
    if (ending.toUtf8().size() > 64)
        ending.clear();
    return utf8Prefix(remoteName, 80) + QLatin1Char('~') + digest + ending;
}

bool IsSafeRemoteName(const QString &name)
{
    // ".." anywhere is refused, so "a..b" fails too.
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
            // After a mismatch the last star takes one more character and matching resumes after
            // it; with "*b" against "ab", 'a' fails against 'b', resume becomes 1, then 'b'
            // matches.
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
