/*
 * Picks the Russian noun form for a count from its last two digits; countOf puts the number in
 * front.
 */
#include "core/RussianPlural.h"

QString pluralForm(qint64 count, const QString &one, const QString &few, const QString &many)
{
    // The sign is ignored, so -1 takes the "one" form.
    const qint64 n = count < 0 ? -count : count;
    const qint64 lastTwo = n % 100;
    const qint64 last = n % 10;
    // 11–14 override the last digit: 111 takes "many", 121 takes "one".
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

QString countOf(qint64 count, const QString &one, const QString &few, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + pluralForm(count, one, few, many);
}
