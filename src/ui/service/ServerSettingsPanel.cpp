/*
 * Lays out the server fields from the kFields table in a grid captioned by kRowLabels, loads them
 * from Settings and writes them back on each finished edit. An edit's index in m_fields equals its
 * entry's index in kFields, and load and save find the key that way. Below the table sit the
 * client and branch code fields. The configure button saves the server fields first, then emits
 * both codes trimmed.
 */
#include "ui/service/ServerSettingsPanel.h"

#include "settings/Settings.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Two columns, direct and hosted server; the direct server's one account
// serves both of its protocols.
struct Field {
    // The setting the edit shows; its type picks password echo, port validation and how load and
    // save convert the value.
    const SettingKey *key;
    // Grid row, matching the caption at the same index of kRowLabels.
    int row;
    // Column 1 is the direct server, column 2 the hosted one.
    int column;
};

// This order fixes the order of m_fields. Column 1 has no rows 7 and 8, and the certificate
// service takes row 9 of column 1.
const Field kFields[] = {
    {&cfg::DirectSftpHost, 1, 1},     {&cfg::DirectSftpPort, 2, 1},    {&cfg::DirectLogin, 3, 1},
    {&cfg::DirectPassword, 4, 1},     {&cfg::DirectFtpHost, 5, 1},     {&cfg::DirectFtpPort, 6, 1},
    {&cfg::HostedSftpHost, 1, 2},     {&cfg::HostedSftpPort, 2, 2},    {&cfg::HostedSftpLogin, 3, 2},
    {&cfg::HostedSftpPassword, 4, 2}, {&cfg::HostedFtpHost, 5, 2},     {&cfg::HostedFtpPort, 6, 2},
    {&cfg::HostedFtpLogin, 7, 2},     {&cfg::HostedFtpPassword, 8, 2}, {&cfg::CertificateService, 9, 1},
};

// The index is the grid row; row 0 is the column-header row and has no caption, which is why the
// caption loop starts at 1.
const char *const kRowLabels[] = {"",          "Адрес SFTP", "Порт SFTP", "Логин",      "Пароль",
                                  "Адрес FTP", "Порт FTP",   "Логин FTP", "Пароль FTP", "Сертификаты"};

}  // namespace

ServerSettingsPanel::ServerSettingsPanel(Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Серверы поставщика"), parent), m_settings(settings), m_client(new QLineEdit(this)),
      m_branch(new QLineEdit(this)), m_configure(new QPushButton(QStringLiteral("Получить настройки"), this))
{
    setObjectName(QStringLiteral("ServerSettingsPanel"));
    auto *grid = new QGridLayout(this);
    for (int row = 1; row < int(std::size(kRowLabels)); ++row)
        grid->addWidget(new QLabel(QString::fromUtf8(kRowLabels[row]), this), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Прямой сервер"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Хостинг"), this), 0, 2);
    for (const Field &f : kFields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Servers_") + QLatin1String(f.key->name));
        if (f.key->type == SettingKey::Secret)
            edit->setEchoMode(QLineEdit::Password);
        if (f.key->type == SettingKey::Int)
            edit->setValidator(new QIntValidator(1, 65535, edit));
        grid->addWidget(edit, f.row, f.column);
        connect(edit, &QLineEdit::editingFinished, this, &ServerSettingsPanel::save);
        m_fields << edit;
    }

    // The first configuration: the codes the distributor gave the pharmacy.
    m_client->setObjectName(QStringLiteral("ClientCodeEdit"));
    m_client->setMaxLength(10);
    m_client->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z_-]*")), m_client));
    m_branch->setObjectName(QStringLiteral("BranchCodeEdit"));
    m_branch->setValidator(new QIntValidator(0, 999999, m_branch));
    m_configure->setObjectName(QStringLiteral("ConfigureClientButton"));
    // The code rows come right after the last captioned row: kRowLabels has ten entries, so they
    // go to rows 10 and 11.
    const int row = int(std::size(kRowLabels));
    grid->addWidget(new QLabel(QStringLiteral("Клиент"), this), row, 0);
    grid->addWidget(m_client, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Филиал"), this), row + 1, 0);
    grid->addWidget(m_branch, row + 1, 1);
    grid->addWidget(m_configure, row + 1, 2);
    connect(m_configure, &QPushButton::clicked, this, [this] {
        // Saving first means Settings already holds the current server fields when the signal goes
        // out.
        save();
        Q_EMIT configureRequested(m_client->text().trimmed(), m_branch->text().trimmed());
    });
    load();
}

void ServerSettingsPanel::load()
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const SettingKey &key = *kFields[i].key;
        // Int keys show the number intValue gives; text and secret keys show the stored text.
        m_fields[i]->setText(key.type == SettingKey::Int ? QString::number(m_settings.intValue(key))
                                                         : m_settings.text(key));
    }
}

void ServerSettingsPanel::save()
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const SettingKey &key = *kFields[i].key;
        const QString value = m_fields[i]->text().trimmed();
        // The stored value is rendered the same way load shows it, so an untouched field compares
        // equal and nothing is written.
        const QString stored =
            key.type == SettingKey::Int ? QString::number(m_settings.intValue(key)) : m_settings.text(key);
        // Passwords are sealed afresh on every write: only changed values go.
        if (value != stored && !(key.type == SettingKey::Int && value.isEmpty()))
            m_settings.setText(key, key.type == SettingKey::Secret ? m_fields[i]->text() : value);
    }
}
