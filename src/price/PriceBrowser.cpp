#include "PriceBrowser.h"

#include "GoodsGroups.h"
#include "PriceRows.h"
#include "PriceTableModel.h"
#include "core/AppError.h"
#include "core/Interaction.h"

namespace price {

PriceBrowser::PriceBrowser(Database &db, PriceTableModel &model)
    : m_db(db), m_model(model), m_checked(qsizetype(goodsGroups().size()), false)
{
}

PriceBrowser::Result PriceBrowser::RefreshPriceGrid(Interaction &ui)
{
    const bool withPharmacyPrice = showsPharmacyPrice(m_db);
    PriceRows rows;
    try {
        rows = PriceRows::load(m_db, withPharmacyPrice, BuildGroupFilter());
    } catch (const AppError &) {
        ui.showMessage(QString::fromUtf8(kStructureChanged));
        return Result::StructureChanged;
    }
    const bool empty = rows.size() == 0;
    m_model.setRows(std::move(rows));
    return empty ? Result::Empty : Result::Loaded;
}

QString PriceBrowser::BuildGroupFilter()
{
    m_groupClause = ::BuildGroupFilter(m_checked);
    return m_groupClause;
}

void PriceBrowser::setGroupChecked(int index, bool checked)
{
    if (index >= 0 && index < m_checked.size())
        m_checked[index] = checked;
}

}  // namespace price
