/*
 * Retypes a text as if its keys had been pressed with the other keyboard layout.
 * OtherKeyboardLayout decides the direction from the script of the text's letters, then maps each
 * character through toRussian or toLatin, which look it up first in the shifted table and then, by
 * lower case, in the main key table. Characters with no key in the tables pass through unchanged.
 */
#include "KeyboardLayout.h"

#include <array>
#include <utility>

namespace price {
namespace {

// Lower-case keys of the standard Russian layout over a US keyboard; the
// shifted keys follow by case, except the punctuation keys below.
constexpr std::array<std::pair<char16_t, char16_t>, 33> kKeys{{
    {u'q', u'й'}, {u'w', u'ц'},  {u'e', u'у'}, {u'r', u'к'}, {u't', u'е'}, {u'y', u'н'}, {u'u', u'г'},
    {u'i', u'ш'}, {u'o', u'щ'},  {u'p', u'з'}, {u'[', u'х'}, {u']', u'ъ'}, {u'a', u'ф'}, {u's', u'ы'},
    {u'd', u'в'}, {u'f', u'а'},  {u'g', u'п'}, {u'h', u'р'}, {u'j', u'о'}, {u'k', u'л'}, {u'l', u'д'},
    {u';', u'ж'}, {u'\'', u'э'}, {u'z', u'я'}, {u'x', u'ч'}, {u'c', u'с'}, {u'v', u'м'}, {u'b', u'и'},
    {u'n', u'т'}, {u'm', u'ь'},  {u',', u'б'}, {u'.', u'ю'}, {u'`', u'ё'},
}};

// Shifted punctuation keys that give capital Russian letters.
constexpr std::array<std::pair<char16_t, char16_t>, 7> kShiftedKeys{{
    {u'{', u'Х'},
    {u'}', u'Ъ'},
    {u':', u'Ж'},
    {u'"', u'Э'},
    {u'<', u'Б'},
    {u'>', u'Ю'},
    {u'~', u'Ё'},
}};

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isCyrillicLetter(QChar c)
{
    return c.script() == QChar::Script_Cyrillic && c.isLetter();
}

QChar toRussian(QChar c)
{
    // The shifted table comes first because these punctuation keys do not lower-case to their
    // unshifted keys, so the case lookup below would miss them.
    for (const auto &[latin, russian] : kShiftedKeys)
        if (c == latin)
            return QChar(russian);
    const QChar lower = c.toLower();
    for (const auto &[latin, russian] : kKeys)
        if (lower == latin)
            return c.isUpper() ? QChar(russian).toUpper() : QChar(russian);
    return c;
}

QChar toLatin(QChar c)
{
    // Only Cyrillic letters are mapped, so Latin letters, digits and punctuation stay as typed.
    if (!isCyrillicLetter(c))
        return c;
    for (const auto &[latin, russian] : kShiftedKeys)
        if (c == russian)
            return QChar(latin);
    const QChar lower = c.toLower();
    for (const auto &[latin, russian] : kKeys)
        if (lower == russian)
            return c.isUpper() ? QChar(latin).toUpper() : QChar(latin);
    return c;
}

}  // namespace

QString OtherKeyboardLayout(QStringView text)
{
    bool latin = false;
    bool cyrillic = false;
    for (QChar c : text) {
        latin |= isLatinLetter(c);
        cyrillic |= isCyrillicLetter(c);
    }
    // Equal flags mean letters of both scripts or none at all.
    if (latin == cyrillic)
        return {};
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out += latin ? toRussian(c) : toLatin(c);
    return out;
}

}  // namespace price
