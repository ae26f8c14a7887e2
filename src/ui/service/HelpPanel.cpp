/*
 * The "Помощь" group. Two buttons start remote help and open the user guide through help
 * functions, and a site link label opens the configured address. All of them act through a shared
 * SystemDesktop. Until setInteraction is called, messages go to a SilentInteraction owned by the
 * panel.
 */
#include "ui/service/HelpPanel.h"

#include "core/Interaction.h"
#include "service/RemoteHelp.h"
#include "service/UserGuide.h"
#include "settings/Settings.h"
#include "ui/common/LinkLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

HelpPanel::HelpPanel(Database &db, Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Помощь"), parent), m_db(db), m_settings(settings),
      m_silent(std::make_unique<SilentInteraction>()), m_help(new QPushButton(QStringLiteral("Помощь"), this)),
      m_helpCheck(new QCheckBox(QStringLiteral("Альтернативная помощь"), this)),
      m_instruction(new QPushButton(QStringLiteral("Инструкция"), this))
{
    // m_ui must point somewhere before the first click; the owned silent interaction fills that
    // role until setInteraction replaces it.
    m_ui = m_silent.get();
    setObjectName(QStringLiteral("HelpPanel"));
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_helpCheck->setObjectName(QStringLiteral("HelpCheck"));
    m_instruction->setObjectName(QStringLiteral("InstructionButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_help);
    layout->addWidget(m_helpCheck);
    layout->addWidget(m_instruction);
    connect(m_help, &QPushButton::clicked, this, &HelpPanel::HelpButtonClick);
    connect(m_instruction, &QPushButton::clicked, this, &HelpPanel::InstructionButtonClick);
}

HelpPanel::~HelpPanel() = default;

void HelpPanel::attachSiteLink(QWidget *panel, LinkLabel *link)
{
    // An address that is only spaces counts as none and hides the panel.
    const QString address = m_settings.text(cfg::SiteAddress).trimmed();
    link->setText(address);
    link->setToolTip(address);
    panel->setVisible(!address.isEmpty());
    connect(link, &LinkLabel::clicked, this, &HelpPanel::Label2Click);
}

void HelpPanel::HelpButtonClick()
{
    // The check box selects the alternative help mode at the moment of the click.
    help::RunRemoteHelp(m_settings, m_db, m_helpCheck->isChecked(), m_desktop, *m_ui);
}

void HelpPanel::InstructionButtonClick()
{
    help::OpenUserGuide(QCoreApplication::applicationDirPath(), m_desktop, *m_ui);
}

void HelpPanel::Label2Click()
{
    // The address is read again at click time, so a changed setting takes effect without
    // reattaching. It is resolved relative to the directory of the settings file, and an empty URL
    // is ignored.
    const QUrl url = help::addressUrl(m_settings.text(cfg::SiteAddress), QFileInfo(m_settings.path()).absolutePath());
    if (!url.isEmpty())
        m_desktop.openUrl(url);
}
