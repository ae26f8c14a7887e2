/*
 * Adapts the session's SessionHost calls to MainWindow. Title and base title pass straight
 * through, the notice text goes to the price page's announcements label, and the exchange buttons
 * are re-enabled only while no window operation is busy.
 */
#include "ui/window/WindowSessionHost.h"

#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowOperations.h"

#include <QLabel>
#include <QPushButton>

QString WindowSessionHost::windowTitle() const
{
    return m_window.windowTitle();
}

void WindowSessionHost::setWindowTitle(const QString &title)
{
    m_window.setWindowTitle(title);
}

QString WindowSessionHost::baseTitle() const
{
    return m_window.baseTitle();
}

void WindowSessionHost::setBaseTitle(const QString &title)
{
    m_window.setBaseTitle(title);
}

void WindowSessionHost::setAnnouncementNotice(const QString &text)
{
    m_window.pricePage()->announcementsNotice()->setText(text);
}

void WindowSessionHost::enableExchangeButtons()
{
    // During an operation the busy state owns the buttons; they return at its end.
    if (m_window.operations().busy())
        return;
    PricePage *page = m_window.pricePage();
    // Each of the three exchange buttons is enabled, whatever state the session had left it in.
    for (QPushButton *b : {page->priceUpdateButton(), page->getBillButton(), page->sendOrderButton()})
        b->setEnabled(true);
}
