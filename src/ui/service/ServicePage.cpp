/*
 * Builds the service page from panels made elsewhere plus boxes made here: price font size,
 * program update, maintenance buttons, order import format and the distributor's TORG-12 details.
 * The import format and the two distributor fields write straight to Settings as the user changes
 * them. The font slider stores nothing here; it only relabels and emits fontSizeChanged. The
 * update, client and database buttons are not connected here and are handed out through accessors.
 * All boxes go into three columns on one inner widget inside a scroll area.
 */
#include "ui/service/ServicePage.h"

#include "ui/service/SchedulePanel.h"
#include "orders/QuickImport.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "ui/service/ConnectionSettingsPanel.h"
#include "ui/service/HelpPanel.h"
#include "ui/service/PricingSettingsPanel.h"
#include "ui/service/ServerSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

ServicePage::ServicePage(Database &db, Settings &settings, QWidget *parent)
    : QWidget(parent), m_connection(new ConnectionSettingsPanel(settings, this)),
      m_pricing(new PricingSettingsPanel(db, settings, this)), m_servers(new ServerSettingsPanel(settings, this)),
      m_fontSize(new QSlider(Qt::Horizontal, this)), m_fontSizeLabel(new QLabel(this)),
      m_help(new HelpPanel(db, settings, this)), m_schedule(new SchedulePanel(settings, this))
{
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    // Sizes run from 4 to 18 with one point per page step; a size outside that range is clamped by
    // setValue.
    m_fontSize->setRange(4, 18);
    m_fontSize->setPageStep(1);
    m_fontSize->setTickPosition(QSlider::TicksBelow);
    m_fontSizeLabel->setObjectName(QStringLiteral("FontSizeLabel"));
    auto *fontBox = new QGroupBox(QStringLiteral("Размер шрифта прайса"), this);
    auto *fontLayout = new QHBoxLayout(fontBox);
    fontLayout->addWidget(m_fontSize, 1);
    fontLayout->addWidget(m_fontSizeLabel);
    connect(m_fontSize, &QSlider::valueChanged, this, &ServicePage::FontSizeChange);

    auto *updateBox = new QGroupBox(QStringLiteral("Обновление программы"), this);
    m_updateCheck = new QCheckBox(QStringLiteral("Автоматическое обновление"), updateBox);
    m_updateCheck->setObjectName(QStringLiteral("UpdateCheck"));
    m_programUpdate = new QPushButton(QStringLiteral("Обновление"), updateBox);
    m_programUpdate->setObjectName(QStringLiteral("ProgrammUpdateButton"));
    auto *updateLayout = new QVBoxLayout(updateBox);
    updateLayout->addWidget(m_updateCheck);
    updateLayout->addWidget(m_programUpdate);

    auto *serviceBox = new QGroupBox(QStringLiteral("Обслуживание"), this);
    m_clientInfo = new QPushButton(QStringLiteral("О клиенте"), serviceBox);
    m_clientInfo->setObjectName(QStringLiteral("BitBtn1"));
    m_dbService = new QPushButton(QStringLiteral("Обслуживание"), serviceBox);
    m_dbService->setObjectName(QStringLiteral("BitBtn3"));
    auto *dbLabel = new QLabel(QStringLiteral("База данных"), serviceBox);
    auto *serviceLayout = new QVBoxLayout(serviceBox);
    // The pharmacy the documents print as consignee, beside the button that chooses it.
    m_clientName = new QLabel(serviceBox);
    m_clientName->setObjectName(QStringLiteral("ClientNameLabel"));
    auto *clientRow = new QHBoxLayout;
    clientRow->addWidget(m_clientInfo);
    clientRow->addWidget(m_clientName, 1);
    serviceLayout->addLayout(clientRow);
    serviceLayout->addWidget(m_dbService);
    serviceLayout->addWidget(dbLabel, 0, Qt::AlignHCenter);
    auto *importBox = new QGroupBox(QStringLiteral("Формат импорта заявок"), this);
    m_importType = new QComboBox(importBox);
    m_importType->setObjectName(QStringLiteral("ImportType"));
    m_importType->addItems(orders::importTypeNames());
    // A stored index past the list is clamped to its ends, e.g. a stored 7 with three names
    // selects the last one.
    m_importType->setCurrentIndex(std::clamp(settings.intValue(cfg::ImportOrderType), 0, m_importType->count() - 1));
    // activated fires only on a user choice, not on the setCurrentIndex above, so building the
    // page does not rewrite the setting.
    connect(m_importType, &QComboBox::activated, this,
            [&settings](int i) { settings.setInt(cfg::ImportOrderType, i); });
    (new QVBoxLayout(importBox))->addWidget(m_importType);

    // The distributor as the consignment note names it: its OKPO code and its
    // name, address and telephone line.
    auto *documentsBox = new QGroupBox(QStringLiteral("Поставщик в накладной ТОРГ-12"), this);
    auto *documentsLayout = new QFormLayout(documentsBox);
    for (const auto &[key, caption] :
         {std::pair{&cfg::DistributorOkpo, "ОКПО"}, std::pair{&cfg::DistributorLine, "Название, адрес, телефон"}}) {
        // Each edit starts with the stored text and saves it trimmed when editing ends. The lambda
        // copies the key pointer, which stays valid after the loop's temporary list is gone.
        auto *edit = new QLineEdit(settings.text(*key), documentsBox);
        edit->setObjectName(QLatin1String(key->name) + QStringLiteral("Edit"));
        connect(edit, &QLineEdit::editingFinished, this,
                [&settings, key, edit] { settings.setText(*key, edit->text().trimmed()); });
        documentsLayout->addRow(QString::fromUtf8(caption), edit);
    }

    // Three columns read top-down; each box keeps the height its fields need
    // and what the window has beyond that stays below them.
    auto column = [](std::initializer_list<QWidget *> boxes) {
        auto *v = new QVBoxLayout;
        for (QWidget *box : boxes)
            v->addWidget(box);
        v->addStretch(1);
        return v;
    };
    // The inner widget has no parent until setWidget hands it to the scroll area, which then owns
    // it.
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(column({m_connection, fontBox, updateBox, importBox, serviceBox}));
    // The schedule stands under the servers: the pricing column is the tallest.
    layout->addLayout(column({m_pricing, m_help}));
    layout->addLayout(column({m_servers, documentsBox, m_schedule}));
    layout->addStretch(1);
    // Every box keeps its natural height; a window too low for them scrolls
    // instead of squeezing fields into each other.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ServicePageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void ServicePage::FontSizeChange(int points)
{
    // The label shows a minus sign before the size, e.g. 12 shows "-12".
    m_fontSizeLabel->setText(QStringLiteral("-") + QString::number(points));
    Q_EMIT fontSizeChanged(points);
}

void ServicePage::setFontSize(int points)
{
    {
        // With the slider's signals blocked, setValue cannot reach FontSizeChange. The call below
        // therefore runs exactly once, whether or not the value moved, and uses the clamped value,
        // e.g. 30 becomes 18.
        const QSignalBlocker block(m_fontSize);
        m_fontSize->setValue(points);
    }
    FontSizeChange(m_fontSize->value());
}
