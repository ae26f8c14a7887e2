#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;
class Settings;

// The settings of the invoice checks beside the vital caps: the region's
// wholesale cap (with the retail cap it makes a vital drug's ceiling), the
// months of shelf life below which goods are marked, and the percent above
// which a supplier's price rise is flagged. Each change is saved at once.
class CheckSettingsFields : public QWidget {
    Q_OBJECT
public:
    CheckSettingsFields(Settings &settings, QWidget *parent = nullptr);

    QLineEdit *wholesaleCap() const { return m_wholesaleCap; }
    QSpinBox *shortExpiryMonths() const { return m_expiry; }
    QSpinBox *priceJumpPercent() const { return m_jump; }

private:
    QLineEdit *m_wholesaleCap;
    QSpinBox *m_expiry;
    QSpinBox *m_jump;
};
