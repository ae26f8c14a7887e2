#pragma once

#include <QStringList>

namespace price {

class PriceTableModel;

// What the description panel shows for the goods of one grid row.
struct GoodsDescription {
    QStringList goods;  // GoodsDescriptionMemo
    QStringList more;   // MoreDescriptionMemo
    QString stock;      // StockLabel; empty without a promotion
};

GoodsDescription describeGoods(const PriceTableModel &model, int row);

}  // namespace price
