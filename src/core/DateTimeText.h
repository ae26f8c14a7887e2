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

// A date as people and older programs write it: d.M.yyyy, d.M.yy or
// yyyy-M-d. Two-digit years fall in 1930-2029, the window of the
// workstations the files come from. Invalid when the text is none of these.
QDate readDate(const QString &text);

}  // namespace stamp
