/*
 * Builds the description panel's text for one grid row from the model's cells: code, producer and
 * barcode lines, a minimum order line, packing, the extra information, a cold-storage note and a
 * promotion label.
 */
#include "GoodsDescription.h"

#include "PriceTableModel.h"

namespace price {

GoodsDescription describeGoods(const PriceTableModel &model, int row)
{
    auto text = [&](Field f) { return model.text(row, f).toString(); };
    GoodsDescription d;
    d.goods << QStringLiteral("Код: ") + text(Code) << QStringLiteral("Производитель: ") + text(Producer)
            << QStringLiteral("Штрих-код:") + text(EAN);
    // A limit of "0" means no minimum, so that line is left out.
    if (text(Limit) != QLatin1String("0"))
        d.goods << QStringLiteral("Мин. заказ: ") + text(Limit);
    d.goods << QStringLiteral("Фасовка: ") + text(Prepacking);

    d.more << QStringLiteral("Дополнительная информация:") << text(DopInfo);
    if (markSet(model.text(row, Cold)))
        d.more << QStringLiteral("Требует хранения в холодильнике");
    if (markSet(model.text(row, Stock)))
        d.stock = QStringLiteral("Акция! Детали узнавайте у Вашего менеджера");
    return d;
}

}  // namespace price
