#pragma once

#include "db/ResultRows.h"

#include <QList>
#include <QPair>

class Database;

namespace pricing {

// "Архив Цен по товару": every stored invoice line of one product with its
// pricing, by name: "Накладная", "Дата", "Наименование", "Код", "Годен",
// manufacturer, the four prices, serial, "ЖВ", "Наценка", "%", "Розница",
// "Прибль", "Приход".
ResultRows ProductPriceArchive(Database &db, const QString &code);

// The columns shown, with their share of the grid's width; others are hidden.
const QList<QPair<QString, double>> &ProductPriceArchiveLayout();

}  // namespace pricing
