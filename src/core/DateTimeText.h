#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as a Russian workstation writes them, in its short date and
// long time forms: "05.03.2024", "9:07:09" (no leading zero on the hour). The
// distributor's side parses the texts it receives from us in these forms.
namespace stamp {

QString shortDate(const QDate &date);
QString longTime(const QTime &time);
// Date, a blank, time: "05.03.2024 9:07:09".
QString dateTime(const QDateTime &moment);

}  // namespace stamp
