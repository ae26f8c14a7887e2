#pragma once

#include <QString>

// Numbers and sums of money written out in Russian words, as documents state
// a total ("Сорок тысяч пятьсот семьдесят семь рублей 54 копейки").
namespace documents {

enum class Gender { Masculine, Feminine };

// A whole number in lower-case words: 0 -> "ноль", 21 -> "двадцать один",
// 2000 -> "две тысячи"; the last word agrees with `gender` ("одна копейка").
// A negative number starts with "минус".
QString numberInWords(qint64 n, Gender gender = Gender::Masculine);

// An amount given in kopecks: the rubles in words with a capital letter, the
// kopecks in two digits, each followed by its unit in the right case.
QString amountInWords(qint64 kopecks);

}  // namespace documents
