/*
 * Finds the next row after `from`, wrapping around, whose text in any of the given fields contains
 * the search text, compared case-folded.
 */
#include "PriceFind.h"

#include "CaseFold.h"
#include "PriceTableModel.h"

#include <string>

namespace price {

int findRow(const PriceTableModel &model, QStringView text, const QList<Field> &fields, int from, bool forward)
{
    const int n = model.rowCount();
    const QString folded = text.toString().toCaseFolded();
    if (n == 0 || folded.isEmpty() || fields.isEmpty())
        return -1;
    if (from < 0 || from >= n)
        from = forward ? n - 1 : 0;  // so that the first step lands on the first (or last) row
    std::u16string buffer;
    for (int step = 1; step <= n; ++step) {
        // With 5 rows and from 3, forward visits 4, 0, 1, 2, 3 and backward visits 2, 1, 0, 4, 3,
        // so `from` itself is checked last.
        const int row = forward ? (from + step) % n : (from - step % n + n) % n;
        for (Field f : fields)
            if (foldedContains(model.text(row, f), folded, buffer))
                return row;
    }
    return -1;
}

}  // namespace price
