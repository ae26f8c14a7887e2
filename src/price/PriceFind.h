#pragma once

#include "PriceQuery.h"

#include <QList>
#include <QStringView>

namespace price {

class PriceTableModel;

// The price grid's find: the next shown row, after `from` going forward or
// before it going back, with a cell of `fields` that contains `text`
// ignoring case. The search goes round the end of the list once, so `from`
// itself is looked at last; -1 when no row has the text. `from` = -1 starts
// at the first row going forward and at the last going back.
int findRow(const PriceTableModel &model, QStringView text, const QList<Field> &fields, int from, bool forward);

}  // namespace price
