#pragma once

#include "service/DesktopActions.h"

#include <QGroupBox>
#include <memory>

class Database;
class Interaction;
class LinkLabel;
class QCheckBox;
class QPushButton;
class Settings;

// "Помощь" on the service page: remote help, the user guide; it also drives
// the distributor's site link on the price page.
class HelpPanel : public QGroupBox {
    Q_OBJECT
public:
    HelpPanel(Database &db, Settings &settings, QWidget *parent = nullptr);
    ~HelpPanel() override;

    void setInteraction(Interaction &ui) { m_ui = &ui; }
    // Shows the site address (a setting) in `link` and opens it on a click;
    // `panel`, the link with its caption, stays hidden while there is none.
    void attachSiteLink(QWidget *panel, LinkLabel *link);

    QPushButton *helpButton() const { return m_help; }
    QCheckBox *helpCheck() const { return m_helpCheck; }
    QPushButton *instructionButton() const { return m_instruction; }

    void HelpButtonClick();
    void InstructionButtonClick();
    void Label2Click();

private:
    Database &m_db;
    Settings &m_settings;
    Interaction *m_ui;
    std::unique_ptr<Interaction> m_silent;
    help::SystemDesktop m_desktop;
    QPushButton *m_help;
    QCheckBox *m_helpCheck;
    QPushButton *m_instruction;
};
