#pragma once

#include <QWidget>

class ConnectionSettingsPanel;
class Database;
class HelpPanel;
class PricingSettingsPanel;
class ServerSettingsPanel;
class QCheckBox;
class SchedulePanel;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class Settings;

// "Сервис": connection, margins, font size and service actions.
class ServicePage : public QWidget {
    Q_OBJECT
public:
    ServicePage(Database &db, Settings &settings, QWidget *parent = nullptr);

    ConnectionSettingsPanel *connection() const { return m_connection; }
    PricingSettingsPanel *pricing() const { return m_pricing; }
    ServerSettingsPanel *servers() const { return m_servers; }
    QSlider *fontSize() const { return m_fontSize; }
    // Puts the slider at a stored size and applies it, even when the slider
    // already stands there.
    void setFontSize(int points);
    // "Автоматическое обновление": the price update checks the program version first.
    QCheckBox *updateCheck() const { return m_updateCheck; }
    // "Обновление": prepares the update and hands over to the update module.
    QPushButton *programUpdateButton() const { return m_programUpdate; }
    // "О клиенте" (BitBtn1) and the button above "База данных" (BitBtn3).
    QPushButton *clientInfoButton() const { return m_clientInfo; }
    // The chosen pharmacy's name, beside "О клиенте".
    QLabel *clientName() const { return m_clientName; }
    QPushButton *dbServiceButton() const { return m_dbService; }
    // "Формат импорта заявок" (ImportType): text, DBF or Excel.
    QComboBox *importType() const { return m_importType; }
    // "Помощь", "Альтернативная помощь", "Инструкция".
    HelpPanel *help() const { return m_help; }
    // "Обмен по расписанию".
    SchedulePanel *schedule() const { return m_schedule; }

Q_SIGNALS:
    void fontSizeChanged(int points);

private:
    void FontSizeChange(int points);

    ConnectionSettingsPanel *m_connection;
    PricingSettingsPanel *m_pricing;
    ServerSettingsPanel *m_servers;
    QSlider *m_fontSize;
    QLabel *m_fontSizeLabel;
    QCheckBox *m_updateCheck;
    QPushButton *m_programUpdate;
    QPushButton *m_clientInfo;
    QLabel *m_clientName;
    QPushButton *m_dbService;
    QComboBox *m_importType;
    HelpPanel *m_help;
    SchedulePanel *m_schedule;
};
