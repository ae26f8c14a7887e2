/*
 * Binds the connection check boxes and the proxy controls to Config.ini through Settings. Each
 * check box writes its own flag as soon as it toggles. The two proxy lists act only on the user's
 * choice: ProxyTypeChange sets which fields are enabled, fills them from the settings and saves
 * the type, and ProxyAuthTypeChange does the same for the authorisation type. The owner is
 * expected to call loadCheckBoxes and loadProxy when the panel is shown, and saveProxySettings to
 * write the typed proxy fields back.
 */
#include "ui/service/ConnectionSettingsPanel.h"

#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

QLineEdit *namedEdit(const char *name, QWidget *parent)
{
    // Parenting the edit to the panel makes the panel own it; the object name lets the edit be
    // found by name through findChild.
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

ConnectionSettingsPanel::ConnectionSettingsPanel(Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Настройка  соединения"), parent), m_settings(settings),
      m_server(namedEdit("ProxyServerEdit", this)), m_port(namedEdit("ProxyPortEdit", this)),
      m_login(namedEdit("ProxyLoginEdit", this)), m_password(namedEdit("ProxyPasswordEdit", this)),
      m_type(new QComboBox(this)), m_auth(new QComboBox(this)),
      m_direct(new QCheckBox(QStringLiteral("Использовать прямой сервер"), this)),
      m_test(new QCheckBox(QStringLiteral("Проверка связи"), this)),
      m_active(new QCheckBox(QStringLiteral("Активный режим"), this)),
      m_sftp(new QCheckBox(QStringLiteral("SFTP"), this)), m_sftpPort(namedEdit("SFtpPortEdit", this)),
      m_sftpAddress(namedEdit("SFtpAddressEdit", this))
{
    setObjectName(QStringLiteral("ConnectionPanel"));
    m_password->setEchoMode(QLineEdit::Password);
    m_type->setObjectName(QStringLiteral("ProxyType"));
    m_type->addItems({QStringLiteral("Прямое"), QStringLiteral("Proxy"), QStringLiteral("Socks4"),
                      QStringLiteral("Socks4A"), QStringLiteral("Socks5"), QStringLiteral("HttpProxy"),
                      QStringLiteral("Свой Сервер")});
    m_auth->setObjectName(QStringLiteral("ProxyAuthType"));
    m_auth->addItems({QStringLiteral("Опреляется"), QStringLiteral("Нет"), QStringLiteral("Базовая"),
                      QStringLiteral("Цифровая"), QStringLiteral("NTLM")});
    // No authorisation type is shown until loadProxy or a type change picks one;
    // ProxyAuthTypeChange ignores this -1 state.
    m_auth->setCurrentIndex(-1);
    m_direct->setObjectName(QStringLiteral("CheckBox1"));
    m_test->setObjectName(QStringLiteral("CheckBox2"));
    m_active->setObjectName(QStringLiteral("CheckBox3"));
    m_sftp->setObjectName(QStringLiteral("SFTPCheckBox"));
    // These defaults are set before the toggled handlers below are connected, so building the
    // panel writes nothing to the settings.
    m_direct->setChecked(true);
    m_sftp->setChecked(true);
    m_sftpPort->setText(QStringLiteral("2222"));
    // This matches index 0, "Прямое", which the type list shows after addItems.
    setProxyFieldsEnabled(false, false, false, false);

    auto *form = new QFormLayout(this);
    form->addRow(m_sftp);
    form->addRow(m_direct);
    form->addRow(m_test);
    form->addRow(m_active);
    form->addRow(QStringLiteral("Адрес"), m_sftpAddress);
    form->addRow(QStringLiteral("SFTP-порт"), m_sftpPort);
    form->addRow(QStringLiteral("Тип соединения"), m_type);
    form->addRow(QStringLiteral("Сервер"), m_server);
    form->addRow(QStringLiteral("Порт"), m_port);
    form->addRow(QStringLiteral("Логин"), m_login);
    form->addRow(QStringLiteral("Пароль"), m_password);
    form->addRow(QStringLiteral("Тип авторизации"), m_auth);

    // Any change of state, by the user or by code, is written at once.
    connect(m_direct, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::DirectConnection, on); });
    connect(m_test, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::TestConnection, on); });
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::FtpActive, on); });
    connect(m_sftp, &QCheckBox::toggled, this, [this](bool on) { m_settings.setFlag(cfg::Sftp, on); });
    // The lists react to the user's choice only; code sets them silently.
    connect(m_type, &QComboBox::activated, this, [this] { ProxyTypeChange(); });
    connect(m_auth, &QComboBox::activated, this, [this] { ProxyAuthTypeChange(); });
}

void ConnectionSettingsPanel::setProxyFieldsEnabled(bool serverPort, bool login, bool password, bool auth)
{
    m_server->setEnabled(serverPort);
    m_port->setEnabled(serverPort);
    m_login->setEnabled(login);
    m_password->setEnabled(password);
    m_auth->setEnabled(auth);
}

void ConnectionSettingsPanel::loadProxyFields(bool server, bool login, bool password)
{
    if (server) {
        m_server->setText(m_settings.text(cfg::ProxyServer));
        m_port->setText(m_settings.text(cfg::ProxyPort));
    }
    if (login)
        m_login->setText(m_settings.text(cfg::ProxyLogin));
    if (password)
        m_password->setText(m_settings.text(cfg::ProxyPassword));
}

void ConnectionSettingsPanel::ProxyTypeChange()
{
    const int index = m_type->currentIndex();
    // Index 6 returns before the settings write below, so choosing it changes neither the fields
    // nor ProxyEnable/ProxyType.
    if (index == 6)  // "Свой Сервер": leaves everything as it is
        return;
    // Each proxy kind enables more fields than the one before. 0 disables everything. 1 enables
    // server, port and login but loads only server and port. 2 and 3 also load the login. 4 adds
    // the password. 5 adds the authorisation list.
    switch (index) {
    case 0:
        setProxyFieldsEnabled(false, false, false, false);
        break;
    case 1:
        setProxyFieldsEnabled(true, true, false, false);
        loadProxyFields(true, false, false);
        break;
    case 2:
    case 3:
        setProxyFieldsEnabled(true, true, false, false);
        loadProxyFields(true, true, false);
        break;
    case 4:
        setProxyFieldsEnabled(true, true, true, false);
        loadProxyFields(true, true, true);
        break;
    case 5:
        setProxyFieldsEnabled(true, true, true, true);
        loadProxyFields(true, true, true);
        break;
    default:
        // This branch is reached only with no selection (-1); it returns before anything is saved.
        return;
    }
    // Example: choosing "Socks5" (4) writes ProxyEnable "1" and ProxyType "4"; choosing "Прямое"
    // (0) writes ProxyEnable "0" and ProxyType "0".
    m_settings.setValues({{cfg::ProxyEnable, index == 0 ? QStringLiteral("0") : QStringLiteral("1")},
                          {cfg::ProxyType, QString::number(index)}});
    // Only HttpProxy uses the authorisation list. The saved index is restored if it is in range,
    // else -1. ProxyAuthTypeChange then applies that index to the login and password fields and
    // writes it back.
    if (index == 5) {
        const int auth = m_settings.intValue(cfg::ProxyAuth);
        m_auth->setCurrentIndex(auth >= 0 && auth < m_auth->count() ? auth : -1);
        ProxyAuthTypeChange();
    }
}

void ConnectionSettingsPanel::ProxyAuthTypeChange()
{
    const int index = m_auth->currentIndex();
    if (index < 0)
        return;
    // "Нет" (index 1) disables both credentials; every other type enables them, overriding what
    // ProxyTypeChange set.
    const bool credentials = index != 1;
    m_login->setEnabled(credentials);
    m_password->setEnabled(credentials);
    m_settings.setInt(cfg::ProxyAuth, index);
}

void ConnectionSettingsPanel::loadCheckBoxes()
{
    // Each change of state fires toggled, so the matching flag is written back with the same value
    // it was read with.
    m_direct->setChecked(m_settings.flag(cfg::DirectConnection));
    m_test->setChecked(m_settings.flag(cfg::TestConnection));
    m_active->setChecked(m_settings.flag(cfg::FtpActive));
    m_sftp->setChecked(m_settings.flag(cfg::Sftp));
}

void ConnectionSettingsPanel::loadProxy()
{
    const int type = m_settings.intValue(cfg::ProxyType);
    // A stored type outside 0..6 falls back to "Прямое".
    m_type->setCurrentIndex(type >= 0 && type < m_type->count() ? type : 0);
    // With the proxy enabled, ProxyTypeChange applies the enabled state and loads the fields for
    // the stored type. Otherwise only the texts are filled and the fields keep their current
    // enabled state.
    if (m_settings.flag(cfg::ProxyEnable))
        ProxyTypeChange();
    else
        loadProxyFields(true, true, true);
}

void ConnectionSettingsPanel::saveProxySettings()
{
    // Every field is written whatever the type, including disabled ones. Here index 6 counts as
    // enabled ("1"), and no authorisation choice is stored as "-1".
    m_settings.setValues({
        {cfg::ProxyServer, m_server->text()},
        {cfg::ProxyPort, m_port->text()},
        {cfg::ProxyLogin, m_login->text()},
        {cfg::ProxyPassword, m_password->text()},
        {cfg::ProxyEnable, m_type->currentIndex() > 0 ? QStringLiteral("1") : QStringLiteral("0")},
        {cfg::ProxyType, QString::number(m_type->currentIndex())},
        {cfg::ProxyAuth, QString::number(m_auth->currentIndex())},
    });
}
