#include "ShelfLife.h"

#include <QStringList>

namespace shelf {

namespace {

// The number of `count` digits at `from`, -1 when any is not a digit. By
// hand: a price list holds a hundred thousand dates.
int digits(QStringView s, qsizetype from, qsizetype count)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}  // namespace

std::optional<QDate> ParseExpiry(QStringView text)
{
    const QStringView t = text.trimmed();
    int d = -1, m = -1, y = -1;
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        y = digits(t, 0, 4);
        m = digits(t, 5, 2);
        d = digits(t, 8, 2);
    } else {
        const qsizetype p1 = t.indexOf(u'.');
        const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
        if (p2 < 0 || p1 < 1 || p1 > 2 || p2 - p1 < 2 || p2 - p1 > 3 || t.size() - p2 != 5)
            return std::nullopt;
        d = digits(t, 0, p1);
        m = digits(t, p1 + 1, p2 - p1 - 1);
        y = digits(t, p2 + 1, 4);
    }
    if (d < 0 || m < 0 || y < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

int MonthsLeft(const QDate &today, const QDate &expiry)
{
    if (expiry < today)
        return -1;
    // A first guess from the calendar fields, corrected by the real step.
    int m = (expiry.year() - today.year()) * 12 + expiry.month() - today.month();
    while (m > 0 && today.addMonths(m) > expiry)
        --m;
    while (today.addMonths(m + 1) <= expiry)
        ++m;
    return m;
}

bool IsShortExpiry(const QDate &today, const QDate &expiry, int months)
{
    return expiry < today.addMonths(months);
}

QString MonthsLeftText(const QDate &today, const QDate &expiry)
{
    const int m = MonthsLeft(today, expiry);
    if (m < 0)
        return QStringLiteral("срок годности истёк");
    return QStringLiteral("осталось %1 мес.").arg(m);
}

}  // namespace shelf
