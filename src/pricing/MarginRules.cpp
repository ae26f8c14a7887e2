/*
 * Turns the pricing settings and the configuration row into the percents a pricing run uses: the
 * own margin by price band, the vital cap by cap band, and the legal retail ceiling. The
 * constructor parses everything once and keeps each unreadable value as a problem text in its own
 * slot instead of throwing. bandPercent, bandColumn and capFor add a slot's problem to the
 * caller's list only when a line needs that slot, never twice, and then return 0 or nothing.
 * ceilingFor adds no problems and returns nothing when an input is missing.
 */
#include "MarginRules.h"

#include "VitalCeiling.h"
#include "core/DecimalFormat.h"
#include "db/ConfigRow.h"

namespace pricing {

int MarginBandOf(float base)
{
    // Bands on the float base: 50 gives 0, 50.01 gives 1 and 6999.99 gives 4. Both 7000 and 10000
    // fall through to -1, and 10000.01 gives 5.
    if (base <= 50)
        return 0;
    if (base <= 500)
        return 1;
    if (base <= 1000)
        return 2;
    if (base <= 3000)
        return 3;
    if (base < 7000)
        return 4;
    if (base > 10000)
        return 5;
    return -1;
}

QString MarginBandCaption(int band)
{
    static const QString captions[6] = {
        QStringLiteral("До 50 рублей"),           QStringLiteral("От 50 до 500 рублей"),
        QStringLiteral("От 500 до 1000 рублей"),  QStringLiteral("От 1000 до 3000 рублей"),
        QStringLiteral("От 3000 до 7000 рублей"), QStringLiteral("Свыше 10000 рублей")};
    // An index outside 0 to 5, such as the -1 from MarginBandOf, gives an empty caption.
    return band >= 0 && band < 6 ? captions[band] : QString();
}

int CapBandOf(double base, int low, int high)
{
    // With thresholds 50 and 500: 50 gives 0, 500 gives 1 and 500.01 gives 2.
    if (base <= low)
        return 0;
    if (base <= high)
        return 1;
    return 2;
}

QString CapCaption(int band, int low, int high)
{
    switch (band) {
    case 0:
        return QStringLiteral("До %1 рублей").arg(low);
    case 1:
        return QStringLiteral("От %1 до %2 рублей").arg(low).arg(high);
    default:
        return QStringLiteral("Свыше %1 рублей").arg(high);
    }
}

namespace {

std::optional<float> percentOf(const QString &text)
{
    const auto v = num::parse(text);
    if (!v)
        return std::nullopt;
    return float(*v);
}

}  // namespace

MarginRules::MarginRules(Database &db, const PricingSettings &settings) : m_s(settings)
{
    // Each band is parsed separately, so a bad field blocks only the lines whose base falls in
    // that band.
    for (int i = 0; i < 6; ++i) {
        if (const auto p = percentOf(m_s.bands[size_t(i)]))
            m_bands[i] = *p;
        else
            m_bandProblems[i] = QStringLiteral("в поле «%1» собственных наценок не число («%2»)")
                                    .arg(MarginBandCaption(i), m_s.bands[size_t(i)]);
    }

    ConfigRow config(db);
    const QVariant jvtype = config.value(conf::JvType);
    bool ok = false;
    const int t = jvtype.toInt(&ok);
    // A null, non-numeric or out-of-range jvtype leaves m_jvColumn empty. capFor reads that as no
    // cap at all, not as a problem.
    if (!jvtype.isNull() && ok && t >= 0 && t <= 3)
        m_jvColumn = PriceColumn(t);

    const int low = m_s.jvLowThreshold, high = m_s.jvHighThreshold;
    // A threshold problem blocks every cap lookup while a cap column is set, and it blocks every
    // ceiling, because no cap band can be chosen without valid bounds.
    if (low <= 0 || high <= low)
        m_thresholdProblem = QStringLiteral("границы цен ЖНВЛС %1 и %2 рублей: нижняя должна быть больше нуля и "
                                            "меньше верхней")
                                 .arg(low)
                                 .arg(high);
    // A missing, unreadable or negative wholesale cap stays empty, and then ceilingFor gives no
    // ceiling.
    if (const auto w = num::parse(m_s.wholesaleCap); w && *w >= 0)
        m_wholesaleCap = *w;
    const ConfigColumn *const columns[3] = {&conf::CapUpTo50, &conf::Cap50To500, &conf::CapOver500};
    for (int i = 0; i < 3; ++i) {
        const QString caption = CapCaption(i, low, high);
        // With jvAutomatic the caps come from the configuration row; otherwise they come from the
        // manual fields. In both cases the float cap and the exact double are parsed from the same
        // text.
        if (m_s.jvAutomatic) {
            const QVariant v = config.value(*columns[i]);
            const auto p = v.isNull() ? std::nullopt : percentOf(v.toString());
            if (p) {
                m_caps[i] = p;
                m_exactCaps[i] = num::parse(v.toString());
            } else
                m_capProblems[i] = QStringLiteral("не задана региональная максимальная наценка на ЖНВЛС «%1» "
                                                  "(её присылает поставщик в настройках клиента)")
                                       .arg(caption);
        } else if (const auto p = percentOf(m_s.manualCaps[size_t(i)])) {
            m_caps[i] = p;
            m_exactCaps[i] = num::parse(m_s.manualCaps[size_t(i)]);
        } else {
            m_capProblems[i] = QStringLiteral("в поле «%1» максимальных наценок на ЖНВЛС не число («%2»)")
                                   .arg(caption, m_s.manualCaps[size_t(i)]);
        }
    }
}

float MarginRules::bandPercent(int band, QStringList &problems) const
{
    // Returns 0 rather than nothing so the run can go on checking the other lines. The collected
    // problems stop the run before anything is written.
    if (!m_bandProblems[band].isEmpty()) {
        if (!problems.contains(m_bandProblems[band]))
            problems << m_bandProblems[band];
        return 0;
    }
    return m_bands[band];
}

std::optional<PriceColumn> MarginRules::bandColumn(QStringList &problems) const
{
    if (m_s.kindOfPrice >= 0 && m_s.kindOfPrice <= 3)
        return PriceColumn(m_s.kindOfPrice);
    const QString problem = QStringLiteral("не выбран «Тип контроля цены»");
    if (!problems.contains(problem))
        problems << problem;
    return std::nullopt;
}

std::optional<float> MarginRules::capFor(const LinePrices &prices, QStringList &problems) const
{
    // The cap column is tested before the thresholds, so without a jvtype column a line gets no
    // cap and no threshold problem.
    if (!m_jvColumn)
        return std::nullopt;
    if (!m_thresholdProblem.isEmpty()) {
        if (!problems.contains(m_thresholdProblem))
            problems << m_thresholdProblem;
        return std::nullopt;
    }
    // The cap band is chosen by the price jvtype names, whereas ceilingFor chooses its band by the
    // ceiling base.
    const int band = CapBandOf(prices.of(*m_jvColumn), m_s.jvLowThreshold, m_s.jvHighThreshold);
    if (!m_capProblems[band].isEmpty()) {
        if (!problems.contains(m_capProblems[band]))
            problems << m_capProblems[band];
        return std::nullopt;
    }
    return m_caps[band];
}

std::optional<double> MarginRules::ceilingFor(const LinePrices &prices, std::optional<double> registered,
                                              std::optional<int> vat) const
{
    const auto base = CeilingBase(prices.manufacturerNoVat, registered);
    // Without the line's rate the ceiling is unknown: guessing 0 % would cut
    // the price below cost, guessing a higher rate could let it pass the limit.
    if (!base || !vat || !m_wholesaleCap || !m_thresholdProblem.isEmpty())
        return std::nullopt;
    // Uses the exact double cap, so the ceiling is computed from the value as it was written.
    const auto &retailCap = m_exactCaps[CapBandOf(*base, m_s.jvLowThreshold, m_s.jvHighThreshold)];
    if (!retailCap)
        return std::nullopt;
    return CeilingPrice({*base, *m_wholesaleCap, *retailCap, double(*vat)});
}

}  // namespace pricing
