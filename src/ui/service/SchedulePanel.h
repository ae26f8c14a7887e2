#pragma once

#include <QGroupBox>

class Interaction;
class QCheckBox;
class QSpinBox;
class QTimeEdit;
class Settings;

// "Обмен по расписанию" of the service page: the morning price update and
// invoices at a chosen time and the status check every N minutes, run by the
// user's timers while the window is closed.
class SchedulePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SchedulePanel(Settings &settings, QWidget *parent = nullptr);
    void setInteraction(Interaction &ui) { m_ui = &ui; }

    QCheckBox *enabled() const { return m_enabled; }
    QTimeEdit *priceTime() const { return m_priceTime; }
    QSpinBox *pollMinutes() const { return m_pollMinutes; }

private:
    // Turns the schedule on with the fields' values, or off; the box shows
    // what the system has in the end.
    void apply(bool on);

    Settings &m_settings;
    Interaction *m_ui = nullptr;
    QCheckBox *m_enabled;
    QTimeEdit *m_priceTime;
    QSpinBox *m_pollMinutes;
};
