#pragma once

#include <QList>
#include <QString>
#include <span>

// The goods groups of the check list "Группы товаров": a caption and the
// condition a checked item adds to the price query.
struct GoodsGroup {
    const char *caption;
    const char *condition;
};

std::span<const GoodsGroup> goodsGroups();

// The WHERE clause of the checked groups in list order, joined with " or ";
// empty when nothing is checked. `checked` is indexed like goodsGroups().
// The conditions are fixed texts of the table above, never user input.
QString BuildGroupFilter(const QList<bool> &checked);
