/*
 * Three inputs, each filled from Settings, that write their own key back on every change. The line
 * edit stores its text trimmed, an empty text included; the spin boxes store their integer.
 */
#include "ui/service/CheckSettingsFields.h"

#include "settings/Settings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

CheckSettingsFields::CheckSettingsFields(Settings &settings, QWidget *parent)
    : QWidget(parent), m_wholesaleCap(new QLineEdit(this)), m_expiry(new QSpinBox(this)), m_jump(new QSpinBox(this))
{
    m_wholesaleCap->setObjectName(QStringLiteral("JvWholesaleCapEdit"));
    m_wholesaleCap->setText(settings.text(cfg::JvWholesaleCap));
    m_wholesaleCap->setToolTip(QStringLiteral("Предельная оптовая надбавка региона на ЖНВЛП, % от цены производителя; "
                                              "пусто — предельная розничная цена не проверяется"));
    m_expiry->setObjectName(QStringLiteral("ShortExpiryMonthsSpin"));
    m_expiry->setRange(0, 120);
    m_expiry->setSuffix(QStringLiteral(" мес."));
    // An unset key reads as 6 months, the same value ShelfLifeFilter starts from.
    m_expiry->setValue(settings.intValue(cfg::ShortExpiryMonths, 6));
    m_jump->setObjectName(QStringLiteral("PriceJumpPercentSpin"));
    m_jump->setRange(0, 1000);
    m_jump->setSuffix(QStringLiteral(" %"));
    // An unset key reads as 10 percent.
    m_jump->setValue(settings.intValue(cfg::PriceJumpPercent, 10));

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Оптовая надбавка на ЖНВЛС, %"), m_wholesaleCap);
    form->addRow(QStringLiteral("Короткий срок годности: менее"), m_expiry);
    form->addRow(QStringLiteral("Рост цены поставщика: более"), m_jump);

    // textEdited fires only on typing, not on the setText above, so opening the form writes
    // nothing.
    connect(m_wholesaleCap, &QLineEdit::textEdited, this,
            [&settings](const QString &t) { settings.setText(cfg::JvWholesaleCap, t.trimmed()); });
    // The spin boxes are connected after their setValue calls, so the initial values are not
    // written back. Each lambda holds settings by reference, so Settings must outlive this widget.
    connect(m_expiry, &QSpinBox::valueChanged, this,
            [&settings](int v) { settings.setInt(cfg::ShortExpiryMonths, v); });
    connect(m_jump, &QSpinBox::valueChanged, this, [&settings](int v) { settings.setInt(cfg::PriceJumpPercent, v); });
}
