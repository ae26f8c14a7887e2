#pragma once

#include <QStringView>
#include <string>

namespace price {

// Case folding of one UTF-16 unit as QString::toCaseFolded() folds it, or -1
// when that is not a single unit (ß folds to ss; surrogates go by pairs).
// ASCII and Cyrillic, the letters of price lists, are folded inline.
int foldedUnitOther(char16_t c);
inline int foldedUnit(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= 0x0400 && c < 0x0460)
        return c < 0x0410 ? c + 0x50 : c < 0x0430 ? c + 0x20 : c;
    return foldedUnitOther(c);
}

// Whether `text` contains `foldedNeedle` (already case-folded) ignoring case.
// `buffer` holds the folded text between calls, so that scanning many cells
// allocates nothing.
bool foldedContains(QStringView text, QStringView foldedNeedle, std::u16string &buffer);

}  // namespace price
