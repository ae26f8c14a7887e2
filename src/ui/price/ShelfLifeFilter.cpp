/*
 * A checkbox that labels itself with the shelf-life threshold and passes the threshold, dated
 * today, and its checked state on to the price model.
 */
#include "ui/price/ShelfLifeFilter.h"

#include "core/Clock.h"
#include "price/PriceTableModel.h"

ShelfLifeFilter::ShelfLifeFilter(price::PriceTableModel &model, const Clock &clock, QWidget *parent)
    : QCheckBox(parent), m_model(model), m_clock(clock)
{
    setObjectName(QStringLiteral("ShelfLifeFilter"));
    setMonths(6);
    connect(this, &QCheckBox::toggled, this, [this](bool on) { m_model.setLongShelfLifeOnly(on); });
}

void ShelfLifeFilter::setMonths(int months)
{
    setText(QStringLiteral("Срок годности не менее %1 мес.").arg(months));
    m_model.setShortExpiry(m_clock.today(), months);
}
