// The main window's exchange wiring: the session every exchange operation
// uses, the per-run SFTP fields and the first configuration.
#include "ui/window/MainWindow.h"

#include "exchange/ExchangeSession.h"
#include "session/ClientSetup.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "ui/service/ConnectionSettingsPanel.h"
#include "ui/service/ServerSettingsPanel.h"
#include "ui/price/PricePage.h"
#include "ui/service/ServicePage.h"
#include "ui/window/WindowInteraction.h"
#include "ui/window/WindowOperations.h"
#include "ui/window/WindowSessionHost.h"

#include <QLineEdit>
#include <QPushButton>

void MainWindow::buildExchange()
{
    // ExchangeSession takes the session host by reference, so the host is created first. The
    // window owns both through unique_ptr.
    m_sessionHost = std::make_unique<WindowSessionHost>(*this);
    m_exchange = std::make_unique<ExchangeSession>(m_ws.db(), m_ws.settings(), m_ws.dataDir(), *m_interaction,
                                                   *m_sessionHost, m_clock);

    // "SFTP-порт" starts at the direct server's port each run; neither field is saved.
    ConnectionSettingsPanel *connection = m_service->connection();
    // The port field is reset to the stored direct port at every start. The session is given the
    // current texts of both fields, and the two connections below keep its copies in step with
    // every edit.
    connection->sftpPort()->setText(QString::number(m_ws.settings().intValue(cfg::DirectSftpPort)));
    m_exchange->sftpPortField = connection->sftpPort()->text();
    m_exchange->sftpAddressField = connection->sftpAddress()->text();
    connect(connection->sftpPort(), &QLineEdit::textChanged, this,
            [this](const QString &text) { m_exchange->sftpPortField = text; });
    connect(connection->sftpAddress(), &QLineEdit::textChanged, this,
            [this](const QString &text) { m_exchange->sftpAddressField = text; });

    ServerSettingsPanel *servers = m_service->servers();
    connect(servers, &ServerSettingsPanel::configureRequested, this,
            [this](const QString &code, const QString &branch) {
                // Configuration runs as a window operation. Code and branch are captured by value
                // because the lambda runs later, after this slot has returned.
                m_operations->run([code, branch](OperationContext &op) { ConfigureClient(op.exchange, code, branch); });
            });
}

void MainWindow::buildOperations()
{
    m_operations = new WindowOperations(*m_exchange, *m_interaction, m_cancelOperation, this);
    // Every button that starts an exchange waits for the running operation.
    const QList<QPushButton *> buttons{m_price->priceUpdateButton(),     m_price->getBillButton(),
                                       m_price->sendOrderButton(),       m_price->getRejectionButton(),
                                       m_service->programUpdateButton(), m_service->servers()->configureButton()};
    // The button list is captured by value. Each busyChanged sets all six buttons at once: busy
    // true disables them, false enables them again.
    connect(m_operations, &WindowOperations::busyChanged, this, [buttons](bool busy) {
        for (QPushButton *b : buttons)
            b->setEnabled(!busy);
    });
}
