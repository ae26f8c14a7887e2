/*
 * Holds the fixed goods groups and turns a list of checked flags into the price query's WHERE
 * clause.
 */
#include "GoodsGroups.h"

#include <QStringList>

namespace {

const GoodsGroup kGroups[] = {
    {"Медикаменты", "gr=1"},
    {"Сильнодействующие и уч. лек.ср-ва", "gr=2"},
    {"Лекарственные травы", "gr=3"},
    {"БАД", "gr=4"},
    {"Перевязочные средства", "gr=5"},
    {"Изделия мед. назначения", "gr=6"},
    {"Мед.техника", "gr=7"},
    {"Детские товары", "gr=8"},
    {"Средства гигиены", "gr=9"},
    {"Парафармацевтическая продукция", "gr=10"},
    {"Лечебная косметика Виши", "gr=11"},
    {"Парфюмерия и косметика", "gr=12"},
    {"ЖНВЛ", "jv=1"},
};

}  // namespace

std::span<const GoodsGroup> goodsGroups()
{
    return kGroups;
}

QString BuildGroupFilter(const QList<bool> &checked)
{
    QStringList conditions;
    const auto groups = goodsGroups();
    // Checks past the end of the table are ignored, and groups past the end of `checked` count as
    // unchecked; checks {true, false, true} give "WHERE gr=1 or gr=3".
    for (qsizetype i = 0; i < checked.size() && i < qsizetype(groups.size()); ++i) {
        if (checked[i])
            conditions << QString::fromLatin1(groups[size_t(i)].condition);
    }
    if (conditions.isEmpty())
        return {};
    return QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" or "));
}
