#pragma once

#include <QCheckBox>

class Clock;
namespace price {
class PriceTableModel;
}

// "Срок годности не менее N мес." over the price grid: checked, goods with a
// shorter shelf life are hidden; either way they are marked in the grid.
class ShelfLifeFilter : public QCheckBox {
    Q_OBJECT
public:
    ShelfLifeFilter(price::PriceTableModel &model, const Clock &clock, QWidget *parent = nullptr);

    // The threshold in whole months (the setting ShortExpiryMonths), as of today.
    void setMonths(int months);

private:
    price::PriceTableModel &m_model;
    const Clock &m_clock;
};
