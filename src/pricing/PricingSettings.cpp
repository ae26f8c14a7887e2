#include "PricingSettings.h"

#include "db/ConfigRow.h"
#include "settings/Settings.h"

namespace pricing {

PricingSettings SavedPricingSettings(Database &db, const Settings &settings)
{
    PricingSettings s;
    ConfigRow config(db);
    auto intOr = [&config](const char *column, int fallback) {
        const QVariant v = config.value(QString::fromLatin1(column));
        bool ok = false;
        const int i = v.toInt(&ok);
        return v.isNull() || !ok ? fallback : i;
    };
    s.roundType = intOr("rounding", 0);
    s.priceType = intOr("rprice", 3);
    s.marginPercent = intOr("percent", 20);
    s.marginControl = settings.flag(cfg::Rascen);
    s.kindOfPrice = settings.intValue(cfg::KindOfPrice);
    const SettingKey *bands[6] = {&cfg::B50, &cfg::F50to500, &cfg::F500to1000,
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

}  // namespace pricing
