#include "DecimalFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace num {

QString fixed2(double value)
{
    // printf rounds the exact binary value correctly except on exact ties,
    // which it sends to even; a tie at the second decimal can only be a value
    // whose fraction is an odd number of eighths (0.125, 0.375, ...).
    const double eighths = std::fabs(value) * 8;
    if (!(std::isfinite(eighths) && eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1)) {
        char quick[64];
        std::snprintf(quick, sizeof quick, "%.2f", value);
        QString s = QString::fromLatin1(quick);
        if (s == QLatin1String("-0.00"))
            s = QStringLiteral("0.00");
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    // A tie: round away from zero on the exact decimal expansion.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    std::string s(buf);
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1, 2);
    const bool up = s[dot + 3] >= '5';
    std::string digits = intPart + frac;
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    std::string out = digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

QString general(double value, int digits)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    QString s = QString::fromLatin1(buf);
    // %g may switch to exponent form for very large or small numbers; keep it
    // but with the comma, as a spreadsheet would.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

std::optional<double> parse(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v) || std::isinf(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

}  // namespace num
