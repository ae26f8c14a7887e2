/*
 * Guards run before a hand repricing is stored, each reporting through Interaction and returning
 * whether the caller may go on. ReadEnteredPrice and CheckPriceable only refuse, with a message.
 * The two Confirm checks ask a yes/no question and store nothing themselves.
 */
#include "RepricingChecks.h"

#include "UnpriceableLine.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"

namespace pricing {

std::optional<double> ReadEnteredPrice(const QString &text, Interaction &ui)
{
    const QString t = text.trimmed();
    // Empty text starts out false, so blank input gets the "не число" message. Any character other
    // than a digit, comma or point, such as the "e" in "1e3", also fails before parsing.
    bool digitsOnly = !t.isEmpty();
    for (QChar c : t)
        digitsOnly = digitsOnly && (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'));
    const std::optional<double> value = digitsOnly ? num::parse(t) : std::nullopt;
    if (value)
        return value;
    // "-5" parses once the sign is dropped, so it gets the negative-price message; "-abc" gets the
    // general one.
    if (t.startsWith(QLatin1Char('-')) && num::parse(t.mid(1)))
        ui.showMessage(QStringLiteral("Цена не может быть отрицательной («%1»): цена строки не изменена").arg(text));
    else
        ui.showMessage(QStringLiteral("«%1» не число: цена строки не изменена").arg(text));
    return std::nullopt;
}

bool CheckPriceable(const LinePrices &prices, bool vital, int priceType, Interaction &ui)
{
    const QString reason = UnpriceableReason(prices, vital, priceType);
    if (reason.isEmpty())
        return true;
    ui.showMessage(QStringLiteral("Строку нельзя расценить: %1. Цена строки не изменена").arg(reason));
    return false;
}

bool ConfirmTypedPercent(const QString &percentText, double percent, Interaction &ui)
{
    // Exactly 100 % is stored without asking; 100.5 % asks.
    if (!(percent > 100))
        return true;
    return ui.askYesNo(QStringLiteral("Наценка строки станет %1 % — больше 100 %! Сохранить?").arg(percentText));
}

bool ConfirmPriceBelowCost(double retail, double cost, PriceColumn costColumn, Interaction &ui)
{
    // An equal price passes without asking. The message names the cost column's alias so the
    // pharmacist sees which price was compared.
    if (!(retail < cost))
        return true;
    return ui.askYesNo(QStringLiteral("Розничная цена %1 ниже закупочной %2 («%3»): наценка будет отрицательной! "
                                      "Сохранить?")
                           .arg(num::fixed2(retail), num::fixed2(cost), ColumnAlias(costColumn)));
}

}  // namespace pricing
