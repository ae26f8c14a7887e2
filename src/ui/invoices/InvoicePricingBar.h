#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;

// The pricing choices above the invoices grid: "Округление", "Расчет цены",
// "% наценки" and "Расценить", which prices the open invoice with them.
class InvoicePricingBar : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePricingBar(QWidget *parent = nullptr);

    int roundType() const;
    int priceType() const;
    int marginPercent() const;
    // A rounding and a price formula are both chosen.
    bool choicesMade() const;

    // Shows saved choices; nothing is reported as chosen.
    void showChoices(int roundType, int priceType, int marginPercent);
    // "Расценить" works on an open invoice only.
    void setMarginEnabled(bool on);
    // The flat percent gives way to the margin bands while those are on.
    void setFlatMarginEnabled(bool on);
    // "Расценить" while a pricing run uses it, so that it cannot start twice.
    QPushButton *marginButton() const { return m_marginButton; }

Q_SIGNALS:
    // The user's choices, each as it is made.
    void roundTypeChosen(int type);
    void priceTypeChosen(int type);
    void marginPercentChosen(int percent);
    // The formula shown, however it changed.
    void priceTypeChanged(int type);
    // "Расценить", or Enter in the percent field while "Расценить" is enabled.
    void marginRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_roundType;
    QComboBox *m_priceType;
    QSpinBox *m_marginPercent;
    QPushButton *m_marginButton;
};
