#pragma once

#include <QString>
#include <array>

class Database;
class Settings;

namespace pricing {

// What a pricing run reads of the pharmacist's choices, as plain values: the
// window takes them from its controls, the command line from Config.ini and
// the configuration row, tests set them directly. Texts are kept as typed so
// that a field which holds no number is reported by its name.
struct PricingSettings {
    int roundType = 0;           // "Округление": 0 to 2, -1 none chosen
    int priceType = 3;           // "Расчет цены": 0 to 9, -1 none chosen
    int marginPercent = 20;      // "% наценки"
    bool marginControl = false;  // "Включить": percent by price band
    int kindOfPrice = 3;         // "Тип контроля цены": which price selects the band
    // "До 50 рублей", "От 50 до 500", "От 500 до 1000", "От 1000 до 3000",
    // "От 3000 до 7000", "Свыше 10000".
    std::array<QString, 6> bands{QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20"),
                                 QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20")};
    bool jvAutomatic = true;            // "Автоматический контроль": caps from config
    std::array<QString, 3> manualCaps;  // the three cap fields, used when not automatic
    // Where the vital caps change: at or below the first the first cap, up to
    // the second the second cap, above it the third.
    int jvLowThreshold = 50;
    int jvHighThreshold = 500;
    // The region's wholesale cap on vital drugs (percent); empty when not
    // known: then no line has a ceiling.
    QString wholesaleCap;
};

// The choices as they were saved: rounding, price type and flat percent from
// the configuration row, the rest from section Calculate of Config.ini.
PricingSettings SavedPricingSettings(Database &db, const Settings &settings);

// The invoices page's choices, each saved as it is made.
void SaveRoundType(Database &db, int type);
void SavePriceType(Database &db, int type);
void SaveMarginPercent(Database &db, int percent);

// "Выбор расчета цены на ЖНВЛС" (0 when none is saved).
int SavedJvPriceType(Database &db);
void SaveJvPriceType(Database &db, int type);

}  // namespace pricing
