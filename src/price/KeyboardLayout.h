#pragma once

#include <QString>

namespace price {

// The same keys pressed with the other keyboard layout active: a text typed
// on the Latin (QWERTY) layout becomes the Russian (ЙЦУКЕН) text of those
// keys, and the other way round, case kept ("Fcgbhby" → "Аспирин",
// "Фмуту" → "Avene"). Only a text whose letters are all of one script has
// such a twin; a text with letters of both, or none, gives an empty string.
QString OtherKeyboardLayout(QStringView text);

}  // namespace price
