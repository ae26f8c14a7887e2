#pragma once

#include "PriceTypes.h"

#include <QString>
#include <optional>

class Interaction;

// What the hand repricing of a line checks before it stores anything: each
// says why in a message or asks, and leaves the line as it was otherwise.
namespace pricing {

// The retail price typed into "Ввод цены": digits with at most one decimal
// comma or point, blanks around. A minus sign is refused, and so is anything
// but digits ("1e3", "+5"): a price is typed as the price tag shows it.
std::optional<double> ReadEnteredPrice(const QString &text, Interaction &ui);

// A line the price type cannot price (UnpriceableReason) is refused with a
// message; true when the line can be priced.
bool CheckPriceable(const LinePrices &prices, bool vital, int priceType, Interaction &ui);

// Asks before a typed percent above 100 % is stored: one digit too many
// turns 25 % into 250 %. True when it may be stored.
bool ConfirmTypedPercent(const QString &percentText, double percent, Interaction &ui);

// Asks before a retail price below the price the margin is added to (what
// the pharmacy pays for the goods) is stored. True when it may be stored.
bool ConfirmPriceBelowCost(double retail, double cost, PriceColumn costColumn, Interaction &ui);

}  // namespace pricing
