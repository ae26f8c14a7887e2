#include "AmountInWords.h"

#include <QStringList>
#include <array>

namespace documents {
namespace {

constexpr std::array<const char *, 20> kUnits = {
    "",        "один",       "два",       "три",        "четыре",      "пять",        "шесть",
    "семь",    "восемь",     "девять",    "десять",     "одиннадцать", "двенадцать",  "тринадцать",
    "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
constexpr std::array<const char *, 10> kTens = {"",         "",          "двадцать",   "тридцать", "сорок",
                                                "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
constexpr std::array<const char *, 10> kHundreds = {"",        "сто",      "двести",   "триста",    "четыреста",
                                                    "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};

// The three forms of a counted word: one, two to four, five and more.
struct Forms {
    const char *one, *few, *many;
    Gender gender;
};

// Groups of three digits from the thousands up.
constexpr std::array<Forms, 6> kScales = {{
    {"тысяча", "тысячи", "тысяч", Gender::Feminine},
    {"миллион", "миллиона", "миллионов", Gender::Masculine},
    {"миллиард", "миллиарда", "миллиардов", Gender::Masculine},
    {"триллион", "триллиона", "триллионов", Gender::Masculine},
    {"квадриллион", "квадриллиона", "квадриллионов", Gender::Masculine},
    {"квинтиллион", "квинтиллиона", "квинтиллионов", Gender::Masculine},
}};

const char *formFor(quint64 n, const Forms &f)
{
    const quint64 lastTwo = n % 100, last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return f.many;
    if (last == 1)
        return f.one;
    if (last >= 2 && last <= 4)
        return f.few;
    return f.many;
}

// Words of 1..999; "один" and "два" take the gender of what is counted.
void appendTriple(QStringList &words, int n, Gender gender)
{
    if (n >= 100)
        words << QString::fromUtf8(kHundreds[size_t(n / 100)]);
    const int rest = n % 100;
    if (rest >= 20)
        words << QString::fromUtf8(kTens[size_t(rest / 10)]);
    const int unit = rest < 20 ? rest : rest % 10;
    if (unit == 0)
        return;
    if (gender == Gender::Feminine && unit == 1)
        words << QStringLiteral("одна");
    else if (gender == Gender::Feminine && unit == 2)
        words << QStringLiteral("две");
    else
        words << QString::fromUtf8(kUnits[size_t(unit)]);
}

QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

}  // namespace

QString numberInWords(qint64 n, Gender gender)
{
    if (n == 0)
        return QStringLiteral("ноль");
    QStringList words;
    if (n < 0)
        words << QStringLiteral("минус");
    // The magnitude as unsigned, so that the smallest qint64 has one too.
    quint64 rest = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    std::array<int, kScales.size() + 1> groups{};  // units, thousands, millions ... of three digits
    for (int &g : groups) {
        g = int(rest % 1000);
        rest /= 1000;
    }
    for (size_t i = groups.size(); i-- > 1;) {
        if (groups[i] == 0)
            continue;
        const Forms &scale = kScales[i - 1];
        appendTriple(words, groups[i], scale.gender);
        words << QString::fromUtf8(formFor(quint64(groups[i]), scale));
    }
    if (groups[0] != 0)
        appendTriple(words, groups[0], gender);
    return words.join(QLatin1Char(' '));
}

QString amountInWords(qint64 kopecks)
{
    static constexpr Forms rubles{"рубль", "рубля", "рублей", Gender::Masculine};
    static constexpr Forms kopeckForms{"копейка", "копейки", "копеек", Gender::Feminine};
    const bool negative = kopecks < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(kopecks) : quint64(kopecks);
    const quint64 whole = magnitude / 100, part = magnitude % 100;
    // The rubles as a signed number again: a hundredth of any qint64 fits. A
    // negative sum under one ruble keeps its sign too ("Минус ноль рублей").
    QString words = numberInWords(negative ? -qint64(whole) : qint64(whole), Gender::Masculine);
    if (negative && whole == 0)
        words = QStringLiteral("минус ") + words;
    return QStringLiteral("%1 %2 %3 %4")
        .arg(capitalised(words), QString::fromUtf8(formFor(whole, rubles)))
        .arg(part, 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(formFor(part, kopeckForms)));
}

}  // namespace documents
