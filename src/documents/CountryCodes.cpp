/*
 * Looks up a country's digital code by its name in a fixed table, matching after trimming
 * surrounding spaces and lower-casing, so "Германия " and "германия" give the same code. Only a
 * whole short name matches: a longer form such as "Российская Федерация" or a misspelling finds
 * nothing, and any unmatched name gives an empty string.
 */
#include "CountryCodes.h"

#include <QHash>

namespace documents {

QString countryCode(const QString &country)
{
    // Built on the first call and shared by every later one; C++ makes the initialisation of a
    // function-local static thread-safe. Every key is already lower-case, so only the input needs
    // lowering. The codes are strings rather than numbers so that leading zeros, as in "040" or
    // "056", keep all three digits.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("россия"), QStringLiteral("643")},    {QStringLiteral("германия"), QStringLiteral("276")},
        {QStringLiteral("франция"), QStringLiteral("250")},   {QStringLiteral("венгрия"), QStringLiteral("348")},
        {QStringLiteral("индия"), QStringLiteral("356")},     {QStringLiteral("словения"), QStringLiteral("705")},
        {QStringLiteral("польша"), QStringLiteral("616")},    {QStringLiteral("швейцария"), QStringLiteral("756")},
        {QStringLiteral("израиль"), QStringLiteral("376")},   {QStringLiteral("беларусь"), QStringLiteral("112")},
        {QStringLiteral("китай"), QStringLiteral("156")},     {QStringLiteral("италия"), QStringLiteral("380")},
        {QStringLiteral("сша"), QStringLiteral("840")},       {QStringLiteral("великобритания"), QStringLiteral("826")},
        {QStringLiteral("австрия"), QStringLiteral("040")},   {QStringLiteral("чехия"), QStringLiteral("203")},
        {QStringLiteral("хорватия"), QStringLiteral("191")},  {QStringLiteral("сербия"), QStringLiteral("688")},
        {QStringLiteral("турция"), QStringLiteral("792")},    {QStringLiteral("япония"), QStringLiteral("392")},
        {QStringLiteral("испания"), QStringLiteral("724")},   {QStringLiteral("нидерланды"), QStringLiteral("528")},
        {QStringLiteral("бельгия"), QStringLiteral("056")},   {QStringLiteral("дания"), QStringLiteral("208")},
        {QStringLiteral("швеция"), QStringLiteral("752")},    {QStringLiteral("финляндия"), QStringLiteral("246")},
        {QStringLiteral("норвегия"), QStringLiteral("578")},  {QStringLiteral("ирландия"), QStringLiteral("372")},
        {QStringLiteral("казахстан"), QStringLiteral("398")}, {QStringLiteral("армения"), QStringLiteral("051")},
        {QStringLiteral("болгария"), QStringLiteral("100")},  {QStringLiteral("румыния"), QStringLiteral("642")},
        {QStringLiteral("латвия"), QStringLiteral("428")},    {QStringLiteral("литва"), QStringLiteral("440")},
        {QStringLiteral("египет"), QStringLiteral("818")},    {QStringLiteral("канада"), QStringLiteral("124")},
        {QStringLiteral("пакистан"), QStringLiteral("586")},  {QStringLiteral("иран"), QStringLiteral("364")},
        {QStringLiteral("греция"), QStringLiteral("300")},    {QStringLiteral("португалия"), QStringLiteral("620")},
        {QStringLiteral("словакия"), QStringLiteral("703")},  {QStringLiteral("узбекистан"), QStringLiteral("860")},
    };
    // QHash::value gives a default-constructed, empty QString for a missing key, which is the
    // empty result for unknown names; toLower also lowers Cyrillic letters.
    return codes.value(country.trimmed().toLower());
}

}  // namespace documents
