#include "DecimalFormat.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <charconv>
#include <string>

namespace num {

std::string fixed2Chars(double value)
{
    // printf rounds the exact binary value correctly except on exact ties,
    // which it sends to even; a tie at the second decimal can only be a value
    // whose fraction is an odd number of eighths (0.125, 0.375, ...).
    const double eighths = std::fabs(value) * 8;
    if (!(std::isfinite(eighths) && eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1)) {
        // Room for the widest double: 309 integer digits, sign, point, two decimals.
        char quick[400];
        const int n = std::snprintf(quick, sizeof quick, "%.2f", value);
        std::string s(quick, size_t(std::clamp(n, 0, int(sizeof quick) - 1)));
        // Whatever the C locale's separator, the result has a comma.
        std::replace(s.begin(), s.end(), '.', ',');
        if (s == "-0,00")
            s = "0,00";
        return s;
    }
    // A tie: round away from zero on the exact decimal expansion.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    std::string s(buf);
    std::replace(s.begin(), s.end(), ',', '.');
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
    return out;
}

QString fixed2(double value)
{
    return QString::fromStdString(fixed2Chars(value));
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

std::optional<double> parse(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 60)
        return std::nullopt;
    char buf[64];
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
        buf[i] = c == ',' ? '.' : c;
    }
    // from_chars ignores the C locale, which the GUI library sets from the
    // environment (a Russian one reads "12.5" as 12).
    const char *first = buf;
    if (*first == '+')
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, buf + text.size(), v);
    if (ec != std::errc() || end != buf + text.size() || std::isnan(v) || std::isinf(v))
        return std::nullopt;
    return v;
}

std::optional<double> parse(const QString &text)
{
    const QString t = text.trimmed();
    for (QChar c : t)
        if (c.unicode() >= 0x80)
            return std::nullopt;
    return parse(std::string_view(t.toLatin1().constData(), size_t(t.size())));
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
