/*
 * Reprices a single invoice line by hand, from a typed percent or an entered retail price, or
 * empties its pricing row. The two pricing handlers first check that a rounding and a price type
 * are chosen, then read the line through ReadPricingLine and leave a missing line or one whose
 * vital flag is null alone. For a vital line the cap from MarginRules replaces a higher percent
 * before the user confirms and StoreMarginByKey writes the values. Nothing is written when a check
 * or a confirmation fails.
 */
#include "LineRepricing.h"

#include "MarginRules.h"
#include "PricingLines.h"
#include "RepricingChecks.h"
#include "RoundPrice.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "db/Database.h"

namespace pricing {
namespace {

bool choicesMade(const PricingSettings &s, Interaction &ui)
{
    // Both pricing handlers dereference PriceTypeOf's result later without testing it again, so a
    // null price type must stop them here.
    if (RoundingScale(s.roundType) != 0 && PriceTypeOf(s.priceType))
        return true;
    ui.showMessage(QStringLiteral("Необходимо выбрать тип округления и наценки"));
    return false;
}

// The cap of a vital line; an unreadable cap field stops the handler.
std::optional<float> capOf(Database &db, const PricingSettings &s, const PricingLine &line)
{
    QStringList problems;
    // A fresh MarginRules is built on every call, so the configuration row is read again each
    // time. Only the problem of the cap band this line falls in can stop the handler.
    const auto cap = MarginRules(db, s).capFor(line.prices, problems);
    if (!problems.isEmpty())
        throw AppError(QStringLiteral("Цена строки не изменена: %1.").arg(problems.join(QStringLiteral("; "))));
    return cap;
}

}  // namespace

bool TypePercent(Database &db, const PricingSettings &settings, const QString &doc, int nline, const QString &typed,
                 Interaction &ui)
{
    if (!choicesMade(settings, ui))
        return false;
    const auto line = ReadPricingLine(db, doc, nline);
    if (!line || !line->vital)
        return false;
    const auto value = num::parse(typed);
    if (!value) {
        ui.showMessage(QStringLiteral("«%1» не число: наценка строки не изменена").arg(typed));
        return false;
    }
    if (!CheckPriceable(line->prices, *line->vital, settings.priceType, ui))
        return false;
    QString percentText = typed;
    double percent = *value;
    if (*line->vital) {
        // Example: with a cap of 15, typed "25" stores 15 % with the text "15". With a cap of 30,
        // the 25 and the typed text are kept as they are.
        if (const auto cap = capOf(db, settings, *line); cap && double(*cap) < percent) {
            percent = double(*cap);
            percentText = num::general(percent, 15);
        }
    }
    if (!ConfirmTypedPercent(percentText, percent, ui))
        return false;
    const PriceType &type = *PriceTypeOf(settings.priceType);
    const double margin = line->prices.of(type.base(*line->vital)) * percent / 100;
    const double price =
        RoundPrice(margin + line->prices.of(type.added), RoundingScale(settings.roundType), *line->vital);
    StoreMarginByKey(db, doc, nline, StoredMarginValues(percentText, margin, price, line->quantity));
    return true;
}

bool ClearLinePricing(Database &db, const QString &doc, int nline)
{
    const auto line = ReadPricingLine(db, doc, nline);
    if (!line || line->percent.isNull())
        return false;
    const QVariant null;
    // All five computed columns go to NULL together, so the row reads as unpriced, and the
    // percent.isNull() test above refuses to clear it a second time.
    db.exec(QStringLiteral("UPDATE margin SET margin=:margin, percent=:percent, price=:price, profit=:profit, "
                           "income=:income WHERE nline=:nline and doc=:doc"),
            {{QStringLiteral("margin"), null},
             {QStringLiteral("percent"), null},
             {QStringLiteral("price"), null},
             {QStringLiteral("profit"), null},
             {QStringLiteral("income"), null},
             {QStringLiteral("nline"), nline},
             {QStringLiteral("doc"), doc}});
    return true;
}

bool EnterRetailPrice(Database &db, const PricingSettings &settings, const QString &doc, int nline,
                      const QString &entered, Interaction &ui)
{
    if (!choicesMade(settings, ui))
        return false;
    const auto retail = ReadEnteredPrice(entered, ui);
    if (!retail)
        return false;
    const auto line = ReadPricingLine(db, doc, nline);
    if (!line || !line->vital)
        return false;
    const PriceType &type = *PriceTypeOf(settings.priceType);
    const PriceColumn baseColumn = type.base(*line->vital);
    const double base = line->prices.of(baseColumn);
    const double added = line->prices.of(type.added);
    if (!CheckPriceable(line->prices, *line->vital, settings.priceType, ui))
        return false;
    // Example: retail 120, added 100 and base 80 give (120 - 100) * 100 / 80 = 25 %.
    float percent = float((*retail - added) * 100 / base);
    if (*line->vital) {
        if (const auto cap = capOf(db, settings, *line); cap && *cap < percent)
            percent = *cap;
    }
    if (!ConfirmPriceBelowCost(*retail, added, type.added, ui))
        return false;
    // The margin is rebuilt from the percent after any cap. With a cap of 20, the example above
    // stores margin 16 and price 116, not the 120 entered.
    const double margin = base * double(percent) / 100;
    StoreMarginByKey(db, doc, nline,
                     StoredMarginValues(num::general(double(percent), 15), margin, margin + added, line->quantity));
    return true;
}

}  // namespace pricing
