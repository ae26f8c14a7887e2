/*
 * Turns stored column values into the texts the documents print, and sums printed money.
 * storedText underlies dateText. numberOf parses texts for totals and fails loudly on non-numbers.
 * money2 rounds to kopecks from the decimal digits. PrintedTotal adds printed texts as whole
 * kopecks in a qint64, so a total always equals the sum of the rows as printed.
 */
#include "StoredText.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"

#include <QDate>
#include <cmath>
#include <cstdlib>

namespace documents {

QString storedText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return num::general(value.toDouble());
    case QMetaType::Bool:
        // A boolean column prints as "True" or "False".
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString dateText(const QVariant &value)
{
    const QString text = storedText(value);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // A text that is no ISO date is returned as stored.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : text;
}

double numberOf(const QString &text, const char *column)
{
    // A blank or whitespace-only text counts as 0.
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = num::parse(text);
    if (!v)
        throw AppError(
            QStringLiteral("Значение \"%1\" в столбце %2 не является числом").arg(text, QString::fromUtf8(column)));
    return *v;
}

QString totalText(double value)
{
    return num::general(value);
}

QString moneyText(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    const std::optional<double> v = num::parse(stored);
    return v ? money2(*v) : stored;
}

QString money2(double value)
{
    // Fifteen significant digits give back the number as it was written
    // (3047.025, stored as 3047.02499999...), which is then rounded half away
    // from zero as an accountant rounds it.
    const QString written = QString::number(std::fabs(value), 'g', 15);
    // Exponent forms, infinities and NaN skip the digit arithmetic below.
    if (written.contains(QLatin1Char('e')) || !std::isfinite(value))
        return num::fixed2(value);
    const qsizetype dot = written.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? written : written.left(dot);
    // The padding guarantees at least three fraction digits. For 3047.025: whole "3047", fraction
    // "025000", kopecks 304702; the third digit '5' makes 304703, printed "3047,03". For 12:
    // fraction "000", giving 1200 and "12,00".
    const QString fraction = (dot < 0 ? QString() : written.mid(dot + 1)) + QStringLiteral("000");
    qint64 kopecks = whole.toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= QLatin1Char('5'))
        ++kopecks;
    // A value that rounds to zero, such as -0.004, prints without a minus sign.
    if (kopecks == 0)
        return QStringLiteral("0,00");
    return QStringLiteral("%1%2,%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(kopecks / 100)
        .arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

void PrintedTotal::add(const QString &printed, const char *column)
{
    // A printed text has two decimals at most, so the kopecks are exact. A
    // total beyond 64 bits of kopecks would print as garbage: refused.
    const double kopecks = std::round(numberOf(printed, column) * 100);
    // 9e18 stays below the qint64 limit of about 9.22e18. The negated comparison also rejects NaN.
    if (!(std::fabs(kopecks) < 9.0e18) || __builtin_add_overflow(m_kopecks, qint64(kopecks), &m_kopecks))
        throw AppError(QStringLiteral("Сумма \"%1\" в столбце %2 слишком велика для итога документа")
                           .arg(printed, QString::fromUtf8(column)));
}

QString PrintedTotal::text() const
{
    // The sign is printed apart from the digits, so -150 kopecks prints "-1,50".
    const qint64 whole = std::abs(m_kopecks);
    return QStringLiteral("%1%2,%3")
        .arg(m_kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace documents
