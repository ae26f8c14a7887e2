#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;
class Settings;

// "Серверы поставщика" on the service page: the addresses, ports and
// accounts of [Servers] (passwords kept sealed), and the first configuration
// entry: the client code and branch the distributor gave the pharmacy.
class ServerSettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ServerSettingsPanel(Settings &settings, QWidget *parent = nullptr);

    void load();
    void save();

    QLineEdit *clientCode() const { return m_client; }
    QLineEdit *branchCode() const { return m_branch; }
    QPushButton *configureButton() const { return m_configure; }

Q_SIGNALS:
    // "Получить настройки": the user confirmed the codes.
    void configureRequested(const QString &clientCode, const QString &branchCode);

private:
    Settings &m_settings;
    QList<QLineEdit *> m_fields;  // in the order of the keys they edit
    QLineEdit *m_client;
    QLineEdit *m_branch;
    QPushButton *m_configure;
};
