/*
 * Maps price-list fields to column kinds and turns the text typed in a column's filter into a
 * ColumnCondition. Number kinds parse into optional low and high bounds with strictness, which
 * acceptsNumber then checks. Text and date kinds keep the case-folded text, and tick kinds take a
 * wanted state from tickCondition.
 */
#include "ColumnFilter.h"

#include <charconv>
#include <string>

namespace price {

ColumnKind columnKind(Field field)
{
    switch (field) {
    case Price:
    case PharmacyPrice:
    case Balance:
    case Limit:
    case Prepacking:
    case Pack:
        return ColumnKind::Number;
    case ExpirationDate:
        return ColumnKind::Date;
    case Jv:
        return ColumnKind::Tick;
    default:
        return ColumnKind::Text;
    }
}

// Blanks are dropped and a comma becomes a point; any other character but an ASCII digit, point or
// sign rejects the text, so " 1 234,5" becomes "1234.5" and gives 1234.5.
std::optional<double> parseNumber(QStringView text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.isSpace())
            continue;  // "1 000", and the blanks around a number
        if (c == u',')
            ascii.push_back('.');
        else if (c.unicode() < 0x80 && (c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            ascii.push_back(char(c.unicode()));
        else
            return std::nullopt;
    }
    if (ascii.empty())
        return std::nullopt;
    // std::from_chars does not accept a leading plus, so it is stepped over: "+5" gives 5.
    const char *begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const char *end = ascii.data() + ascii.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // A value that stops short, as in "1.2.3", leaves ptr before end and is rejected.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool ColumnCondition::acceptsNumber(double x) const
{
    // Only NaN compares unequal to itself.
    if (x != x)  // not a number: no figure in the cell
        return false;
    // A strict bound excludes its own value: with low 10, a cell of 10 passes unless lowStrict is
    // set.
    if (low && (lowStrict ? x <= *low : x < *low))
        return false;
    if (high && (highStrict ? x >= *high : x > *high))
        return false;
    return true;
}

bool ColumnCondition::flagSet(QStringView cell)
{
    return cell == u"1" || cell.compare(u"true", Qt::CaseInsensitive) == 0;
}

namespace {

// Text that is empty or does not parse comes back with active false.
ColumnCondition numberCondition(QStringView text)
{
    ColumnCondition c;
    c.kind = ColumnKind::Number;
    text = text.trimmed();
    if (text.isEmpty())
        return c;
    struct Operator {
        const char16_t *sign;
        bool low, strict;
    };
    // Two-character signs first: "<=" is not "<" followed by "=".
    static const Operator operators[] = {
        {u"<=", false, false}, {u">=", true, false}, {u"<", false, true}, {u">", true, true}, {u"=", true, false}};
    // The first matching sign wins: ">=5" sets low 5, not strict; "=5" sets both bounds to 5.
    for (const Operator &op : operators) {
        const QStringView sign(op.sign);
        if (!text.startsWith(sign))
            continue;
        const auto value = parseNumber(text.mid(sign.size()));
        if (!value)
            return c;
        if (sign == u"=") {
            c.low = c.high = value;
        } else if (op.low) {
            c.low = value;
            c.lowStrict = op.strict;
        } else {
            c.high = value;
            c.highStrict = op.strict;
        }
        c.active = true;
        return c;
    }
    // A range "10-20", "10-" or "-20"; no minus elsewhere (no negative prices).
    const qsizetype dash = text.indexOf(u'-');
    // "-20" lands here as a range with only a high bound, and "20-10" is swapped to low 10, high
    // 20.
    if (dash >= 0) {
        const QStringView from = text.left(dash).trimmed();
        const QStringView to = text.mid(dash + 1).trimmed();
        if (from.isEmpty() && to.isEmpty())
            return c;
        std::optional<double> low, high;
        if (!from.isEmpty() && !(low = parseNumber(from)))
            return c;
        if (!to.isEmpty() && !(high = parseNumber(to)))
            return c;
        if (low && high && *low > *high)
            std::swap(low, high);
        c.low = low;
        c.high = high;
        c.active = true;
        return c;
    }
    // A bare number matches only that value.
    if (const auto value = parseNumber(text)) {
        c.low = c.high = value;
        c.active = true;
    }
    return c;
}

}  // namespace

// Tick kinds stay inactive here, since their state comes from tickCondition; other kinds are
// active when the folded text is not empty.
ColumnCondition parseColumnCondition(ColumnKind kind, QStringView text)
{
    if (kind == ColumnKind::Number)
        return numberCondition(text);
    ColumnCondition c;
    c.kind = kind;
    if (kind == ColumnKind::Tick)
        return c;
    c.folded = text.toString().toCaseFolded();
    c.active = !c.folded.isEmpty();
    return c;
}

// No wanted value leaves the condition inactive, with tick false.
ColumnCondition tickCondition(std::optional<bool> wanted)
{
    ColumnCondition c;
    c.kind = ColumnKind::Tick;
    c.active = wanted.has_value();
    c.tick = wanted.value_or(false);
    return c;
}

}  // namespace price
