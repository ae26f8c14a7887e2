#pragma once

#include "PriceTypes.h"
#include "PricingSettings.h"

#include <QStringList>
#include <optional>

class Database;

namespace pricing {

// The margin band of a base price (the price "Тип контроля цены" names, as a
// 32-bit float): 0 "До 50 рублей" ... 5 "Свыше 10000 рублей". A base exactly
// at 50, 500, 1000 or 3000 belongs to the lower band, as the regulations'
// "до 50 рублей включительно" reads; 7000 to 10000 (both included) is in no
// band: -1.
int MarginBandOf(float base);
// The caption of band i as the service page shows it.
QString MarginBandCaption(int band);

// The vital cap band of a base price: 0 up to the low threshold (included),
// 1 up to the high one (included), 2 above.
int CapBandOf(double base, int low, int high);
// "До 50 рублей", "От 50 до 500 рублей", "Свыше 500 рублей" for the
// thresholds given.
QString CapCaption(int band, int low, int high);

// The settings of one run resolved against the configuration row (caps,
// config.jvtype). A value the run needs but cannot read is not an error at
// once: it is added to `problems`, named by its field, so that a run can
// check every line before it changes any.
class MarginRules {
public:
    MarginRules(Database &db, const PricingSettings &settings);

    const PricingSettings &settings() const { return m_s; }

    // Band percent of band 0 to 5.
    float bandPercent(int band, QStringList &problems) const;
    // The base price that selects the band, or nothing when "Тип контроля
    // цены" has no choice (a problem).
    std::optional<PriceColumn> bandColumn(QStringList &problems) const;
    // The vital cap of a line with these prices; nothing when config.jvtype
    // names no price (no cap then) or the cap cannot be read (a problem).
    std::optional<float> capFor(const LinePrices &prices, QStringList &problems) const;
    // The legal retail ceiling of a vital line (VitalCeiling.h): nothing when
    // the line has no registered or manufacturer's price, or the wholesale
    // cap or the retail cap of its band is not known.
    std::optional<double> ceilingFor(const LinePrices &prices, std::optional<double> registered,
                                     std::optional<int> vat) const;

private:
    PricingSettings m_s;
    std::optional<PriceColumn> m_jvColumn;  // config.jvtype
    std::optional<float> m_caps[3];
    QString m_capProblems[3];
    QString m_bandProblems[6];
    float m_bands[6] = {};
    QString m_thresholdProblem;
    std::optional<double> m_wholesaleCap;
    // The caps as typed, for the ceiling: a float's widening would move it.
    std::optional<double> m_exactCaps[3];
};

}  // namespace pricing
