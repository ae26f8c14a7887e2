#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Expiry dates as the price list and invoices carry them ("31.12.2027",
// "2027-12-31"), and the whole months a product has left.
namespace shelf {

// Nothing for an empty text or one that is not a calendar date.
std::optional<QDate> ParseExpiry(QStringView text);

// Whole calendar months from `today` to `expiry`: the largest m with
// today + m months <= expiry. A month after the 31st (or the 29th and 30th)
// ends on the shorter month's last day, as QDate::addMonths counts: from
// 31.01 one month reaches 28.02 (29.02 in a leap year); a year after 29.02
// is 28.02. Negative for an expired product (-1 from the day after expiry).
int MonthsLeft(const QDate &today, const QDate &expiry);

// Short when less than `months` whole months are left: a product good until
// today + months exactly is not short; one expired already is.
bool IsShortExpiry(const QDate &today, const QDate &expiry, int months);

// "осталось 3 мес." / "срок годности истёк" for a tooltip or a flag.
QString MonthsLeftText(const QDate &today, const QDate &expiry);

}  // namespace shelf
