#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class Settings;

// "Настройка  соединения": SFTP or FTP, direct or hosted server, the
// reachability check, active FTP and the proxy. Every change reaches
// Config.ini at once or at the next page change.
class ConnectionSettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ConnectionSettingsPanel(Settings &settings, QWidget *parent = nullptr);

    // The show step: check boxes from [Connection], then proxy from [Proxy].
    void loadCheckBoxes();
    void loadProxy();
    // The close step and every page change but "Объявления".
    void saveProxySettings();

    void ProxyTypeChange();
    void ProxyAuthTypeChange();

    QCheckBox *directServer() const { return m_direct; }
    QCheckBox *testConnection() const { return m_test; }
    QCheckBox *activeMode() const { return m_active; }
    QCheckBox *sftp() const { return m_sftp; }
    QLineEdit *sftpPort() const { return m_sftpPort; }
    QLineEdit *sftpAddress() const { return m_sftpAddress; }

private:
    void loadProxyFields(bool server, bool login, bool password);
    void setProxyFieldsEnabled(bool serverPort, bool login, bool password, bool auth);

    Settings &m_settings;
    QLineEdit *m_server;
    QLineEdit *m_port;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QComboBox *m_type;
    QComboBox *m_auth;
    QCheckBox *m_direct;
    QCheckBox *m_test;
    QCheckBox *m_active;
    QCheckBox *m_sftp;
    QLineEdit *m_sftpPort;
    QLineEdit *m_sftpAddress;
};
