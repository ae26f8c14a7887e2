/*
 * The "Наценки" group of the settings page. It covers the own margin bands and the ЖНВЛС maximum
 * margins. Six band edits and three cap edits are mapped to settings keys through the kBands and
 * kCaps tables, and the caps also map to columns of the configuration row. When automatic control
 * is on, the caps come from the configuration row; otherwise they are typed in and kept in the
 * settings. The thresholds spin boxes write their setting and relabel the caps on every change.
 * The price type for ЖНВЛС is saved to the database. The owner calls the load methods when showing
 * the panel and saveOnClose when leaving.
 */
#include "ui/service/PricingSettingsPanel.h"
#include "ui/service/CheckSettingsFields.h"

#include "core/AppError.h"
#include "db/ConfigRow.h"
#include "pricing/PricingSettings.h"
#include "pricing/MarginRules.h"
#include "settings/Settings.h"
#include "ui/window/WindowInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The array position of a band entry is also the index into m_bands.
struct BandField {
    const char *objectName;
    const char *caption;
    const SettingKey &key;
};

// Both the captions and setValues in writeBandsToSettings and saveOnClose rely on this order.
const BandField kBands[6] = {
    {"MarginBefore50Edit", "До 50 рублей", cfg::B50},
    {"MarginOver50Before500Edit", "От 50 до 500 рублей", cfg::F50to500},
    {"MarginOver500Before1000Edit", "От 500 до 1000 рублей", cfg::F500to1000},
    {"MarginOver1000Before3000Edit", "От 1000 до 3000 рублей", cfg::F1000to3000},
    {"MarginOver3000Before7000Edit", "От 3000 до 7000 рублей", cfg::F3000to7000},
    {"MarginOver10000Edit", "Свыше 10000 рублей", cfg::F10000},
};

// Each cap has two sources: a configuration-row column, used under automatic control, and a
// settings key, used for manual values.
struct CapField {
    const char *objectName;
    const char *caption;
    const ConfigColumn *configColumn;
    const SettingKey &key;
};

const CapField kCaps[3] = {
    {"MarginJVBefore50Edit", "До 50 рублей", &conf::CapUpTo50, cfg::MaxB50},
    {"MarginJVOver50Before500Edit", "От 50 до 500 рублей", &conf::Cap50To500, cfg::MaxF50to500},
    {"MarginJVOver500Edit", "Свыше 500 рублей", &conf::CapOver500, cfg::MaxF500},
};

}  // namespace

PricingSettingsPanel::PricingSettingsPanel(Database &db, Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Наценки"), parent), m_db(db), m_settings(settings),
      m_marginControl(new QCheckBox(QStringLiteral("Включить"), this)), m_kindOfPrice(new QComboBox(this)),
      m_jvControl(new QCheckBox(QStringLiteral("Автоматический контроль"), this)), m_jvLow(new QSpinBox(this)),
      m_jvHigh(new QSpinBox(this)), m_priceTypeForJV(new QComboBox(this)),
      m_region(new QLabel(QStringLiteral("Регион:"), this))
{
    setObjectName(QStringLiteral("PricingPanel"));
    m_marginControl->setObjectName(QStringLiteral("MarginControl"));
    m_kindOfPrice->setObjectName(QStringLiteral("KindOfPrice"));
    m_kindOfPrice->addItems({QStringLiteral("ПроизводительБезНДС"), QStringLiteral("ПроизводительСНДС"),
                             QStringLiteral("ЦенаБезНДС"), QStringLiteral("ЦенаСНДС")});
    m_jvControl->setObjectName(QStringLiteral("JVControl"));
    m_priceTypeForJV->setObjectName(QStringLiteral("PriceTypeForJV"));
    m_priceTypeForJV->addItems(
        {QStringLiteral("от цены производителя без НДС"), QStringLiteral("от цены производителя с НДС"),
         QStringLiteral("от цены поставщика без НДС"), QStringLiteral("от цены поставщика с НДС")});
    m_region->setObjectName(QStringLiteral("Region"));

    auto *grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("<b>Собственные наценки</b>"), this), row, 0);
    grid->addWidget(m_marginControl, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Тип контроля цены"), this), row, 0);
    grid->addWidget(m_kindOfPrice, row++, 1);
    for (int i = 0; i < 6; ++i) {
        m_bands[i] = new QLineEdit(this);
        m_bands[i]->setObjectName(QString::fromLatin1(kBands[i].objectName));
        grid->addWidget(new QLabel(QString::fromUtf8(kBands[i].caption), this), row, 0);
        grid->addWidget(m_bands[i], row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("<b>Максимальные наценки на ЖНВЛС</b>"), this), row++, 0, 1, 2);
    grid->addWidget(m_region, row++, 0, 1, 2);
    grid->addWidget(m_jvControl, row++, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        m_caps[i] = new QLineEdit(this);
        m_caps[i]->setObjectName(QString::fromLatin1(kCaps[i].objectName));
        m_capLabels[i] = new QLabel(QString::fromUtf8(kCaps[i].caption), this);
        grid->addWidget(m_capLabels[i], row, 0);
        grid->addWidget(m_caps[i], row++, 1);
    }
    // Where the caps change: the regulations' 50 and 500 rubles unless a
    // region has revised them.
    m_jvLow->setObjectName(QStringLiteral("JvLowThresholdSpin"));
    m_jvHigh->setObjectName(QStringLiteral("JvHighThresholdSpin"));
    for (QSpinBox *spin : {m_jvLow, m_jvHigh}) {
        spin->setRange(1, 1000000);
        spin->setSuffix(QStringLiteral(" руб."));
    }
    // The values are set before the valueChanged handlers are connected, so this initial load
    // writes nothing back.
    m_jvLow->setValue(m_settings.intValue(cfg::JvLowThreshold));
    m_jvHigh->setValue(m_settings.intValue(cfg::JvHighThreshold));
    auto *thresholds = new QHBoxLayout;
    thresholds->addWidget(m_jvLow);
    thresholds->addWidget(new QLabel(QStringLiteral("и"), this));
    thresholds->addWidget(m_jvHigh);
    grid->addWidget(new QLabel(QStringLiteral("Границы цен ЖНВЛС"), this), row, 0);
    grid->addLayout(thresholds, row++, 1);
    // This is called directly because no handler is connected yet to label the caps.
    thresholdsChanged();
    grid->addWidget(new QLabel(QStringLiteral("Выбор расчета цены на ЖНВЛС"), this), row, 0);
    grid->addWidget(m_priceTypeForJV, row++, 1);
    grid->addWidget(new CheckSettingsFields(m_settings, this), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // Like the check boxes of old, a change made by code runs the handler too.
    connect(m_marginControl, &QCheckBox::toggled, this, [this] { MarginControlClick(); });
    connect(m_jvControl, &QCheckBox::toggled, this, [this] { JVControlClick(); });
    // activated fires only on the user's choice, so loadPriceTypeForJV setting the index does not
    // save it again.
    connect(m_priceTypeForJV, &QComboBox::activated, this, [this](int i) {
        try {
            pricing::SaveJvPriceType(m_db, i);
        } catch (const AppError &e) {
            // Refused while an operation holds the database: the box shows
            // again what pricing will use.
            m_priceTypeForJV->setCurrentIndex(pricing::SavedJvPriceType(m_db));
            // A temporary interaction with no status or progress widgets, used just to show the
            // error box.
            WindowInteraction(this, nullptr, nullptr).showError(e.message());
        }
    });

    connect(m_jvLow, &QSpinBox::valueChanged, this, [this](int v) {
        m_settings.setInt(cfg::JvLowThreshold, v);
        thresholdsChanged();
    });
    connect(m_jvHigh, &QSpinBox::valueChanged, this, [this](int v) {
        m_settings.setInt(cfg::JvHighThreshold, v);
        thresholdsChanged();
    });

    // Both check boxes start unchecked here, so the bands and price kind start disabled, and the
    // caps and price type start enabled. marginBandsSwitched goes out before any outside receiver
    // can be connected.
    applyMarginControlState();
    applyJVControlState();
}

void PricingSettingsPanel::thresholdsChanged()
{
    // Example: with the spin boxes at 50 and 500, the three cap labels get the captions that
    // CapCaption builds for 50 and 500.
    for (int i = 0; i < 3; ++i)
        m_capLabels[i]->setText(pricing::CapCaption(i, m_jvLow->value(), m_jvHigh->value()));
}

void PricingSettingsPanel::readBandsFromSettings()
{
    for (int i = 0; i < 6; ++i)
        m_bands[i]->setText(m_settings.text(kBands[i].key));
}

void PricingSettingsPanel::writeBandsToSettings()
{
    m_settings.setValues({{kBands[0].key, m_bands[0]->text()},
                          {kBands[1].key, m_bands[1]->text()},
                          {kBands[2].key, m_bands[2]->text()},
                          {kBands[3].key, m_bands[3]->text()},
                          {kBands[4].key, m_bands[4]->text()},
                          {kBands[5].key, m_bands[5]->text()}});
}

// A cap whose column is null keeps whatever text its edit already shows.
void PricingSettingsPanel::showConfigCaps()
{
    ConfigRow config(m_db);
    for (int i = 0; i < 3; ++i) {
        if (!config.isNull(*kCaps[i].configColumn))
            m_caps[i]->setText(config.text(*kCaps[i].configColumn));
    }
}

void PricingSettingsPanel::applyMarginControlState()
{
    const bool on = m_marginControl->isChecked();
    // The bands and the price kind are editable only while own margins are on; the signal lets
    // other parts follow the same switch.
    for (QLineEdit *e : m_bands)
        e->setEnabled(on);
    m_kindOfPrice->setEnabled(on);
    Q_EMIT marginBandsSwitched(on);
}

void PricingSettingsPanel::applyJVControlState()
{
    const bool automatic = m_jvControl->isChecked();
    // Automatic control locks the caps and the price type, since their values then come from the
    // configuration row.
    for (QLineEdit *e : m_caps)
        e->setEnabled(!automatic);
    m_priceTypeForJV->setEnabled(!automatic);
}

void PricingSettingsPanel::MarginControlClick()
{
    const bool on = m_marginControl->isChecked();
    applyMarginControlState();
    m_settings.setFlag(cfg::Rascen, on);
    // Turning on reloads the saved bands, discarding nothing typed while off (the edits were
    // disabled). Turning off first saves what is typed.
    if (on)
        readBandsFromSettings();
    else
        writeBandsToSettings();
}

void PricingSettingsPanel::JVControlClick()
{
    const bool automatic = m_jvControl->isChecked();
    applyJVControlState();
    // Switching to manual shows the manual caps kept in the settings.
    if (!automatic) {
        m_caps[0]->setText(m_settings.text(cfg::MaxB50));
        m_caps[1]->setText(m_settings.text(cfg::MaxF50to500));
        m_caps[2]->setText(m_settings.text(cfg::MaxF500));
        return;
    }
    // Switching to automatic saves the typed manual caps first, except while m_startingUp is set.
    // During loading, the edits may not yet hold real values.
    if (!m_startingUp)
        m_settings.setValues({{cfg::MaxB50, m_caps[0]->text()},
                              {cfg::MaxF50to500, m_caps[1]->text()},
                              {cfg::MaxF500, m_caps[2]->text()}});
    showConfigCaps();
}

void PricingSettingsPanel::loadPriceTypeForJV()
{
    m_priceTypeForJV->setCurrentIndex(pricing::SavedJvPriceType(m_db));
}

void PricingSettingsPanel::loadCapsAndRegion()
{
    showConfigCaps();
    const ConfigRow config(m_db);
    // Without a region in the configuration row, the label keeps its bare "Регион:".
    if (!config.isNull(conf::Region))
        m_region->setText(QStringLiteral("Регион: ") + config.text(conf::Region));
    // With manual control, the settings values replace the configuration caps shown just above.
    if (!m_settings.flag(cfg::JvAuto)) {
        m_caps[0]->setText(m_settings.text(cfg::MaxB50));
        m_caps[1]->setText(m_settings.text(cfg::MaxF50to500));
        m_caps[2]->setText(m_settings.text(cfg::MaxF500));
    }
}

void PricingSettingsPanel::loadAutomaticControl()
{
    const QVariant autojv = ConfigRow(m_db).value(conf::AutoJv);
    // The settings flag is applied last and decides the final state. Each actual change of state
    // also runs JVControlClick through toggled.
    m_jvControl->setChecked(!autojv.isNull() && autojv.toInt() != 0);
    m_jvControl->setChecked(m_settings.flag(cfg::JvAuto));
}

void PricingSettingsPanel::loadBands()
{
    const int kind = m_settings.intValue(cfg::KindOfPrice);
    // A stored kind outside the list leaves no item selected.
    m_kindOfPrice->setCurrentIndex(kind >= 0 && kind < m_kindOfPrice->count() ? kind : -1);
    readBandsFromSettings();
    // If this turns margins on, toggled runs MarginControlClick, which reads the bands again from
    // the settings.
    m_marginControl->setChecked(m_settings.flag(cfg::Rascen));
}

void PricingSettingsPanel::saveOnClose()
{
    // Manual caps are saved only under manual control; under automatic control the edits show
    // configuration values.
    if (!m_jvControl->isChecked())
        m_settings.setValues({{cfg::MaxB50, m_caps[0]->text()},
                              {cfg::MaxF50to500, m_caps[1]->text()},
                              {cfg::MaxF500, m_caps[2]->text()}});
    // With no price kind selected, KindOfPrice is saved as "-1".
    m_settings.setValues({{cfg::Rascen, m_marginControl->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                          {kBands[0].key, m_bands[0]->text()},
                          {kBands[1].key, m_bands[1]->text()},
                          {kBands[2].key, m_bands[2]->text()},
                          {kBands[3].key, m_bands[3]->text()},
                          {kBands[4].key, m_bands[4]->text()},
                          {kBands[5].key, m_bands[5]->text()},
                          {cfg::KindOfPrice, QString::number(m_kindOfPrice->currentIndex())},
                          {cfg::JvAuto, m_jvControl->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
}

QString PricingSettingsPanel::wholesaleCap() const
{
    // The text is returned as stored; no default is applied here.
    return m_settings.text(cfg::JvWholesaleCap);
}
