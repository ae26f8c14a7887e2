#pragma once

#include <QString>
#include <QVariant>

// Values as the documents print them: the text of the stored column.
namespace documents {

// Null prints empty; a number in the database's own text form with the
// decimal comma and no fixed decimals (120 -> "120", 57.125 -> "57,125");
// a text as it stands.
QString storedText(const QVariant &value);
// A date column (ISO text in the database) in the workstation's short form;
// anything else as stored.
QString dateText(const QVariant &value);
// A total grows from column texts; an empty text adds 0, any other text that
// is not a number stops the print with an AppError naming the column.
double numberOf(const QString &text, const char *column);
// A total in the default text form of a floating-point number.
QString totalText(double value);

}  // namespace documents
