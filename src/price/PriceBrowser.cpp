/*
 * Connects the goods group checks to the price grid. Each load records the group clause it was
 * made with, and show adopts the load into the shared model only if that clause still matches the
 * current checks.
 */
#include "PriceBrowser.h"

#include "GoodsGroups.h"
#include "PriceGridLoad.h"
#include "PriceTableModel.h"
#include "core/Interaction.h"

namespace price {

PriceBrowser::PriceBrowser(Database &db, PriceTableModel &model)
    : m_db(db), m_model(model), m_checked(qsizetype(goodsGroups().size()), false)
{
}

PriceBrowser::Result PriceBrowser::RefreshPriceGrid(Interaction &ui)
{
    PriceGridLoad load = prepareLoad();
    load.load(m_db);
    return show(load, ui);
}

PriceGridLoad PriceBrowser::prepareLoad()
{
    PriceGridLoad load;
    load.groupClause = BuildGroupFilter();
    load.model = std::make_unique<PriceTableModel>();
    load.model->setView(m_model.view());
    return load;
}

PriceBrowser::Result PriceBrowser::show(PriceGridLoad &load, Interaction &ui)
{
    // A load without a model, or with a stale clause, is redone synchronously here.
    if (!load.model || load.groupClause != BuildGroupFilter())
        return RefreshPriceGrid(ui);
    if (load.failed) {
        ui.showMessage(QString::fromUtf8(kStructureChanged));
        return Result::StructureChanged;
    }
    // The row count is taken from the load before adopt.
    const bool empty = load.model->rows().size() == 0;
    m_model.adopt(*load.model);
    return empty ? Result::Empty : Result::Loaded;
}

QString PriceBrowser::BuildGroupFilter()
{
    m_groupClause = ::BuildGroupFilter(m_checked);
    return m_groupClause;
}

void PriceBrowser::setGroupChecked(int index, bool checked)
{
    // Out-of-range indexes are ignored; the clause is rebuilt only by the next BuildGroupFilter
    // call.
    if (index >= 0 && index < m_checked.size())
        m_checked[index] = checked;
}

}  // namespace price
