#pragma once

#include <QWidget>

class Database;
class PeriodFilter;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;
class Settings;

// "Электронные накладные": received invoices and the per-invoice pricing
// choices (rounding, price type, flat margin).
class InvoicesPage : public QWidget {
    Q_OBJECT
public:
    InvoicesPage(Database &db, Settings &settings, QWidget *parent = nullptr);

    PeriodFilter *period() const { return m_period; }
    QComboBox *roundType() const { return m_roundType; }
    QComboBox *priceType() const { return m_priceType; }
    QSpinBox *marginPercent() const { return m_marginPercent; }
    QCheckBox *billDelete() const { return m_billDelete; }

    // Creation step: the pricing choices from the configuration row.
    void loadPricingFromConfig();

private:
    Database &m_db;
    Settings &m_settings;
    PeriodFilter *m_period;
    QComboBox *m_roundType;
    QComboBox *m_priceType;
    QSpinBox *m_marginPercent;
    QPushButton *m_marginButton;
    QCheckBox *m_billDelete;
    QTableView *m_grid;
};
