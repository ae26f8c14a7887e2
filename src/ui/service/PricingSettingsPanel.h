#pragma once

#include <QGroupBox>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class Settings;

// The retail margin settings of the service page: margin bands by price,
// the caps for vital drugs (regional or typed) and which price selects them.
class PricingSettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    PricingSettingsPanel(Database &db, Settings &settings, QWidget *parent = nullptr);

    // While set, turning automatic control on does not save the typed caps.
    void setStartingUp(bool on) { m_startingUp = on; }

    void loadPriceTypeForJV();          // creation: from config.jvtype
    void loadCapsAndRegion();           // show: config caps, then typed ones when not automatic
    void loadAutomaticControl();        // show: config.autojv, then jv_auto wins
    void loadBands();                   // show: KindOfPrice, bands, "Включить"
    void saveOnClose();

    void MarginControlClick();
    void JVControlClick();

    QCheckBox *marginControl() const { return m_marginControl; }
    QCheckBox *jvControl() const { return m_jvControl; }
    QLineEdit *band(int i) const { return m_bands[i]; }
    QLineEdit *cap(int i) const { return m_caps[i]; }
    QComboBox *kindOfPrice() const { return m_kindOfPrice; }
    QComboBox *priceTypeForJV() const { return m_priceTypeForJV; }
    // The base prices where the vital caps change (50 and 500 by default).
    QSpinBox *jvLowThreshold() const { return m_jvLow; }
    QSpinBox *jvHighThreshold() const { return m_jvHigh; }
    QLabel *region() const { return m_region; }
    // The region's wholesale cap on vital drugs as saved (the check fields save each edit).
    QString wholesaleCap() const;

Q_SIGNALS:
    // "Включить" of the margin bands shown on or off; the flat margin of the
    // invoices page gives way to the bands.
    void marginBandsSwitched(bool on);

private:
    void applyMarginControlState();
    void applyJVControlState();
    void readBandsFromSettings();
    void writeBandsToSettings();
    void showConfigCaps();
    void thresholdsChanged();

    Database &m_db;
    Settings &m_settings;
    bool m_startingUp = false;
    QCheckBox *m_marginControl;
    QComboBox *m_kindOfPrice;
    QLineEdit *m_bands[6];
    QCheckBox *m_jvControl;
    QLineEdit *m_caps[3];
    QLabel *m_capLabels[3];
    QSpinBox *m_jvLow;
    QSpinBox *m_jvHigh;
    QComboBox *m_priceTypeForJV;
    QLabel *m_region;
};
