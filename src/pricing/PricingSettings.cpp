/*
 * Loads the pharmacist's saved pricing choices and writes each invoices-page choice back when it
 * changes. Rounding, price type, flat percent and the vital price type are kept in the
 * configuration row and reached through ConfigRow. The band percents, caps, thresholds and control
 * flags come from Settings. Each Save function writes a single key, so the page can save one
 * choice without rereading or rewriting the rest.
 */
#include "PricingSettings.h"

#include "db/ConfigRow.h"
#include "settings/Settings.h"

namespace pricing {

PricingSettings SavedPricingSettings(Database &db, const Settings &settings)
{
    PricingSettings s;
    const ConfigRow config(db);
    s.roundType = config.intValue(conf::Rounding);
    s.priceType = config.intValue(conf::PriceType);
    s.marginPercent = config.intValue(conf::MarginPercent);
    s.marginControl = settings.flag(cfg::Rascen);
    s.kindOfPrice = settings.intValue(cfg::KindOfPrice);
    // The order must match PricingSettings::bands, where index 0 is "До 50 рублей" and index 5 is
    // "Свыше 10000". Reordering these keys would give a band another band's percent.
    const SettingKey *bands[6] = {&cfg::B50,         &cfg::F50to500,    &cfg::F500to1000,
                                  &cfg::F1000to3000, &cfg::F3000to7000, &cfg::F10000};
    for (size_t i = 0; i < s.bands.size(); ++i)
        s.bands[i] = settings.text(*bands[i]);
    s.jvAutomatic = settings.flag(cfg::JvAuto);
    s.manualCaps = {settings.text(cfg::MaxB50), settings.text(cfg::MaxF50to500), settings.text(cfg::MaxF500)};
    s.jvLowThreshold = settings.intValue(cfg::JvLowThreshold);
    s.jvHighThreshold = settings.intValue(cfg::JvHighThreshold);
    s.wholesaleCap = settings.text(cfg::JvWholesaleCap);
    return s;
}

void SaveRoundType(Database &db, int type)
{
    ConfigRow(db).set({{conf::Rounding, type}});
}

void SavePriceType(Database &db, int type)
{
    ConfigRow(db).set({{conf::PriceType, type}});
}

void SaveMarginPercent(Database &db, int percent)
{
    ConfigRow(db).set({{conf::MarginPercent, percent}});
}

int SavedJvPriceType(Database &db)
{
    return ConfigRow(db).intValue(conf::JvType);
}

void SaveJvPriceType(Database &db, int type)
{
    ConfigRow(db).set({{conf::JvType, type}});
}

}  // namespace pricing
