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

// Money as the printed documents show it, with two decimals ("33908,90");
// an empty text stays empty and a text that is no number prints as stored.
QString moneyText(const QString &stored);
// A sum with two decimals, rounded half away from zero on the number as
// written rather than on its binary neighbour: 3047.025 -> "3047,03".
QString money2(double value);

// The total of a printed money column: the sum, to the kopeck, of what its
// rows print, so that a column's total always adds up on paper.
class PrintedTotal {
public:
    // Adds a row's printed text; an empty one adds 0, a text that is no
    // number, or a total too large to hold to the kopeck, stops the print
    // with an AppError naming the column.
    void add(const QString &printed, const char *column);
    QString text() const;
    qint64 kopecks() const { return m_kopecks; }

private:
    qint64 m_kopecks = 0;
};

}  // namespace documents
