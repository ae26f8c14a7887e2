/*
 * Maps a price type to the columns drawn bold through a fixed table indexed by type; IsEmphasised
 * adds "Розница" for any type and the vital-only columns only on a vital line.
 */
#include "InvoiceEmphasis.h"

#include <QStringList>
#include <iterator>

namespace invoices {
namespace {

struct Emphasis {
    QStringList always;
    QStringList vitalOnly;
};

const Emphasis &emphasisOf(int priceType)
{
    static const QString wNds = QStringLiteral("ЦенаСНДС"), woNds = QStringLiteral("ЦенаБезНДС"),
                         mNds = QStringLiteral("ПроизСНДС"), moNds = QStringLiteral("ПроизБезНДС");
    // Type 2, for example, bolds "ЦенаБезНДС" on every line and "ПроизСНДС" only on a vital one;
    // types 4 to 9 have no vital-only column.
    static const Emphasis table[] = {
        {{wNds}, {mNds}}, {{woNds}, {moNds}}, {{woNds}, {mNds}},    {{wNds}, {moNds}},   {{wNds}, {}},
        {{woNds}, {}},    {{mNds, wNds}, {}}, {{moNds, woNds}, {}}, {{mNds, woNds}, {}}, {{moNds, wNds}, {}},
    };
    static const Emphasis none;
    // A type outside 0 to 9 gets the empty entry, so only "Розница" is bold.
    return priceType >= 0 && priceType < int(std::size(table)) ? table[priceType] : none;
}

}  // namespace

bool IsEmphasised(int priceType, const QString &column, bool vital)
{
    if (column == QStringLiteral("Розница"))
        return true;
    const Emphasis &e = emphasisOf(priceType);
    return e.always.contains(column) || (vital && e.vitalOnly.contains(column));
}

}  // namespace invoices
