#include "CaseFold.h"

#include <QString>
#include <atomic>

namespace price {

int foldedUnitOther(char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return -1;
    // 0: not known yet; otherwise 0x10000 | folded unit, or 0x20000 for none.
    static std::atomic<quint32> known[0x10000];
    quint32 k = known[c].load(std::memory_order_relaxed);
    if (k == 0) {
        const QString folded = QString(QChar(c)).toCaseFolded();
        k = folded.size() == 1 ? 0x10000u | folded.at(0).unicode() : 0x20000u;
        known[c].store(k, std::memory_order_relaxed);
    }
    return k & 0x10000u ? int(k & 0xFFFFu) : -1;
}

bool foldedContains(QStringView text, QStringView foldedNeedle, std::u16string &buffer)
{
    if (foldedNeedle.isEmpty())
        return true;
    if (text.size() < foldedNeedle.size())
        return false;
    buffer.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int f = foldedUnit(text[i].unicode());
        if (f < 0)  // a character folding to several, or one beyond the BMP
            return text.toString().toCaseFolded().contains(foldedNeedle);
        buffer[size_t(i)] = char16_t(f);
    }
    return QStringView(buffer).contains(foldedNeedle);
}

}  // namespace price
