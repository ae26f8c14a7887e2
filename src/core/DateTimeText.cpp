#include "DateTimeText.h"

namespace stamp {

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString longTime(const QTime &time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString dateTime(const QDateTime &moment)
{
    return shortDate(moment.date()) + QLatin1Char(' ') + longTime(moment.time());
}

}  // namespace stamp
