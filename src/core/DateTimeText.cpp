/*
 * Writes dates and times in fixed text forms, and reads dates back through two anchored patterns,
 * dotted and ISO.
 */
#include "DateTimeText.h"

#include <QRegularExpression>

namespace stamp {

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString longTime(const QTime &time)
{
    // "H" drops the hour's leading zero: 9:07:09.
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString dateTime(const QDateTime &moment)
{
    return shortDate(moment.date()) + QLatin1Char(' ') + longTime(moment.time());
}

QDate readDate(const QString &text)
{
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    if (const auto m = dotted.match(text); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.capturedLength(3) == 2)
            year += year < 30 ? 2000 : 1900;
        // An impossible day such as 31.02.2024 gives an invalid QDate; it does not roll over into
        // March.
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

}  // namespace stamp
