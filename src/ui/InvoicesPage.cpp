#include "InvoicesPage.h"

#include "PeriodFilter.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

InvoicesPage::InvoicesPage(Database &db, Settings &settings, QWidget *parent)
    : QWidget(parent), m_db(db), m_settings(settings),
      m_period(new PeriodFilter(QStringLiteral("BillDateTimeStart"), QStringLiteral("BillDateTimeEnd"), this)),
      m_roundType(new QComboBox(this)), m_priceType(new QComboBox(this)), m_marginPercent(new QSpinBox(this)),
      m_marginButton(new QPushButton(QStringLiteral("Расценить"), this)),
      m_billDelete(new QCheckBox(QStringLiteral("Удалять накладные филиалов"), this)), m_grid(new QTableView(this))
{
    m_roundType->setObjectName(QStringLiteral("RoundTypeCombo"));
    m_roundType->addItems({QStringLiteral("До сотых рубля"), QStringLiteral("До десятичных рубля"),
                           QStringLiteral("До одного рубля")});
    m_priceType->setObjectName(QStringLiteral("PriceTypeCombo"));
    m_priceType->addItems({
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("ЖВ - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПОСТсНДС*НАЦ"),
        QStringLiteral("Все - ПОСТбезНДС*НАЦ"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТсНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗсНДС*НАЦ+ПОСТбезНДС"),
        QStringLiteral("Все - ПРОИЗбезНДС*НАЦ+ПОСТсНДС"),
    });
    m_marginPercent->setObjectName(QStringLiteral("MarginPercentSpin"));
    m_marginPercent->setRange(0, 1000);
    m_marginButton->setObjectName(QStringLiteral("MarginButton"));
    m_billDelete->setObjectName(QStringLiteral("BillDeleteCheckBox"));
    m_grid->setObjectName(QStringLiteral("NakladnyeTableEh"));

    // Each choice goes to the configuration row at once (user changes only).
    connect(m_roundType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rounding"), i}}); });
    connect(m_priceType, &QComboBox::activated, this,
            [this](int i) { ConfigRow(m_db).set({{QStringLiteral("rprice"), i}}); });
    connect(m_marginPercent, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_marginPercent->text().isEmpty())
            ConfigRow(m_db).set({{QStringLiteral("percent"), v}});
    });
    connect(m_billDelete, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::BillDelete, on); });

    auto *pricing = new QHBoxLayout;
    pricing->addWidget(m_period);
    pricing->addSpacing(12);
    pricing->addWidget(new QLabel(QStringLiteral("Округление"), this));
    pricing->addWidget(m_roundType);
    pricing->addWidget(new QLabel(QStringLiteral("Расчет цены"), this));
    pricing->addWidget(m_priceType);
    pricing->addWidget(new QLabel(QStringLiteral("% наценки"), this));
    pricing->addWidget(m_marginPercent);
    pricing->addWidget(m_marginButton);
    pricing->addStretch(1);
    pricing->addWidget(m_billDelete);

    auto *l = new QVBoxLayout(this);
    l->addLayout(pricing);
    l->addWidget(m_grid, 1);
}

void InvoicesPage::loadPricingFromConfig()
{
    ConfigRow config(m_db);
    auto intOr = [&config](const char *column, int fallback) {
        const QVariant v = config.value(QString::fromLatin1(column));
        bool ok = false;
        const int i = v.toInt(&ok);
        return v.isNull() || !ok ? fallback : i;
    };
    const QSignalBlocker b1(m_roundType), b2(m_priceType), b3(m_marginPercent);
    m_roundType->setCurrentIndex(intOr("rounding", 0));
    m_priceType->setCurrentIndex(intOr("rprice", 3));
    m_marginPercent->setValue(intOr("percent", 20));
}
