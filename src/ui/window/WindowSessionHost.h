#pragma once

#include "exchange/SessionHost.h"

class MainWindow;

// The session's view of the main window: its title and BaseTitle, the
// announcements notice (Label7) and the three exchange buttons.
class WindowSessionHost : public SessionHost {
public:
    explicit WindowSessionHost(MainWindow &window) : m_window(window) {}

    QString windowTitle() const override;
    void setWindowTitle(const QString &title) override;
    QString baseTitle() const override;
    void setBaseTitle(const QString &title) override;
    void setAnnouncementNotice(const QString &text) override;
    void enableExchangeButtons() override;

private:
    MainWindow &m_window;
};
