/*
 * Holds the three pricing controls and "Расценить" in one row and turns user input into signals.
 * The combo boxes report choices through activated, which Qt emits only for user actions, while
 * priceTypeChanged follows every change of the formula, including those made by showChoices. The
 * spin box reports a value only while its text is not empty, and showChoices blocks it, so loading
 * saved values is never reported as a choice. Enter in the spin box clicks the button on key
 * release, and only while the button is enabled.
 */
#include "ui/invoices/InvoicePricingBar.h"

#include "pricing/PriceTypes.h"
#include "ui/common/OwnKeyReleases.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

InvoicePricingBar::InvoicePricingBar(QWidget *parent)
    : QWidget(parent), m_roundType(new QComboBox(this)), m_priceType(new QComboBox(this)),
      m_marginPercent(new QSpinBox(this)), m_marginButton(new QPushButton(QStringLiteral("Расценить"), this))
{
    m_roundType->setObjectName(QStringLiteral("RoundTypeCombo"));
    m_roundType->addItems(
        {QStringLiteral("До сотых рубля"), QStringLiteral("До десятичных рубля"), QStringLiteral("До одного рубля")});
    m_priceType->setObjectName(QStringLiteral("PriceTypeCombo"));
    // The combo index is the type number given to PriceTypeName, and priceType() returns that
    // index, so the entries must stay in this order.
    for (int i = 0; i < pricing::kPriceTypeCount; ++i)
        m_priceType->addItem(pricing::PriceTypeName(i));
    m_marginPercent->setObjectName(QStringLiteral("MarginPercentSpin"));
    // Percents from 0 to 1000.
    m_marginPercent->setRange(0, 1000);
    m_marginButton->setObjectName(QStringLiteral("MarginButton"));
    m_marginButton->setEnabled(false);  // an open invoice only

    // activated: the user's choices only, never showChoices.
    connect(m_roundType, &QComboBox::activated, this, &InvoicePricingBar::roundTypeChosen);
    connect(m_priceType, &QComboBox::activated, this, &InvoicePricingBar::priceTypeChosen);
    connect(m_priceType, &QComboBox::currentIndexChanged, this, &InvoicePricingBar::priceTypeChanged);
    connect(m_marginPercent, &QSpinBox::valueChanged, this, [this](int v) {
        // While the field is emptied during editing, no value is reported as chosen.
        if (!m_marginPercent->text().isEmpty())
            Q_EMIT marginPercentChosen(v);
    });
    connect(m_marginButton, &QPushButton::clicked, this, &InvoicePricingBar::marginRequested);
    m_marginPercent->installEventFilter(this);
    acceptOwnKeyReleasesOnly(m_marginPercent);  // Enter acts on the release

    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Округление"), this));
    l->addWidget(m_roundType);
    l->addWidget(new QLabel(QStringLiteral("Расчет цены"), this));
    l->addWidget(m_priceType);
    l->addWidget(new QLabel(QStringLiteral("% наценки"), this));
    l->addWidget(m_marginPercent);
    l->addWidget(m_marginButton);
}

int InvoicePricingBar::roundType() const
{
    return m_roundType->currentIndex();
}

int InvoicePricingBar::priceType() const
{
    return m_priceType->currentIndex();
}

int InvoicePricingBar::marginPercent() const
{
    return m_marginPercent->value();
}

bool InvoicePricingBar::choicesMade() const
{
    // currentIndex is -1 when nothing is selected, for example after showChoices is given -1, so
    // either combo at -1 makes this false.
    return roundType() >= 0 && priceType() >= 0;
}

void InvoicePricingBar::showChoices(int roundType, int priceType, int marginPercent)
{
    // Only the spin box is blocked: setCurrentIndex never emits activated, and currentIndexChanged
    // must still reach priceTypeChanged.
    const QSignalBlocker blocker(m_marginPercent);
    m_roundType->setCurrentIndex(roundType);
    m_priceType->setCurrentIndex(priceType);
    m_marginPercent->setValue(marginPercent);
}

void InvoicePricingBar::setMarginEnabled(bool on)
{
    m_marginButton->setEnabled(on);
}

void InvoicePricingBar::setFlatMarginEnabled(bool on)
{
    m_marginPercent->setEnabled(on);
}

bool InvoicePricingBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_marginPercent && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter acts on its release rather than its press, and does nothing while "Расценить" is
        // disabled.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_marginButton->isEnabled())
            m_marginButton->click();
    }
    return QWidget::eventFilter(watched, event);
}
