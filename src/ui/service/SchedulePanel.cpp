/*
 * Shows and edits the schedule settings: the price time and poll interval are read back through
 * schedule::parsePlan, and the checkbox shows the stored enabled flag. Toggling the box, or
 * finishing an edit while it is checked, calls apply. apply either hands a Plan built from the
 * fields to schedule::turnOn or calls schedule::turnOff, then resets the box to the outcome
 * without firing toggled again.
 */
#include "ui/service/SchedulePanel.h"

#include "core/Interaction.h"
#include "service/Schedule.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>

SchedulePanel::SchedulePanel(Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Обмен по расписанию"), parent), m_settings(settings),
      m_enabled(new QCheckBox(QStringLiteral("Обновлять и проверять, когда окно закрыто"), this)),
      m_priceTime(new QTimeEdit(this)), m_pollMinutes(new QSpinBox(this))
{
    m_enabled->setObjectName(QStringLiteral("ScheduleCheckBox"));
    m_priceTime->setObjectName(QStringLiteral("SchedulePriceTime"));
    m_priceTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_pollMinutes->setObjectName(QStringLiteral("SchedulePollMinutes"));
    m_pollMinutes->setRange(1, 1440);
    m_pollMinutes->setSuffix(QStringLiteral(" мин"));
    const schedule::ParsedPlan stored = schedule::parsePlan(
        settings.text(cfg::SchedulePriceTime), QString::number(settings.intValue(cfg::SchedulePollMinutes)));
    // An invalid stored time falls back to 07:30 and a non-positive interval to 5 minutes; a
    // stored interval above 1440 is clamped by the spin box range.
    m_priceTime->setTime(stored.priceTime.isValid() ? stored.priceTime : QTime(7, 30));
    m_pollMinutes->setValue(stored.pollMinutes > 0 ? stored.pollMinutes : 5);
    m_enabled->setChecked(settings.flag(cfg::ScheduleEnabled));

    auto *layout = new QFormLayout(this);
    layout->addRow(m_enabled);
    layout->addRow(QStringLiteral("Прайс-лист и накладные в"), m_priceTime);
    layout->addRow(QStringLiteral("Заказы и отказы каждые"), m_pollMinutes);

    connect(m_enabled, &QCheckBox::toggled, this, &SchedulePanel::apply);
    // New times take effect at once while the schedule is on.
    for (QAbstractSpinBox *field :
         {static_cast<QAbstractSpinBox *>(m_priceTime), static_cast<QAbstractSpinBox *>(m_pollMinutes)})
        connect(field, &QAbstractSpinBox::editingFinished, this, [this] {
            if (m_enabled->isChecked())
                apply(true);
        });
}

void SchedulePanel::apply(bool on)
{
    SilentInteraction silent;
    // Without setInteraction, a local SilentInteraction that lives only for this call is passed on
    // instead.
    Interaction &ui = m_ui ? *m_ui : silent;
    bool done = false;
    if (on) {
        schedule::Plan plan;
        plan.priceTime = m_priceTime->time();
        plan.pollMinutes = m_pollMinutes->value();
        plan.program = QCoreApplication::applicationFilePath();
        // The program works in its data directory, where Config.ini lives.
        plan.dataDir = QFileInfo(m_settings.path()).absolutePath();
        done = schedule::turnOn(plan, m_settings, ui);
    } else {
        done = schedule::turnOff(m_settings, ui);
    }
    // Blocking the box's signals keeps this correction from re-entering apply through toggled. On
    // failure the box returns to the stored flag, so a refused turnOn leaves it unchecked when the
    // setting still says off.
    const QSignalBlocker block(m_enabled);
    m_enabled->setChecked(done ? on : m_settings.flag(cfg::ScheduleEnabled));
}
