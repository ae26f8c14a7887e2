/*
 * Runs the exchange through a real MainWindow built over a Workspace in a temp dir, using the
 * FtpSuite server as the distributor. The tests type into named line edits, click buttons and let
 * MessageBoxCloser answer the modal boxes, then check the window title, the announcement notice
 * and the button states. open() rebuilds the workspace and window, which also tests what a fresh
 * start reads from stored settings.
 */
#include "support/Pharmacy.h"
#include "session/OperationSession.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"
#include "support/WindowIdle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers every message box as soon as it shows, keeping its text.
class MessageBoxCloser {
public:
    MessageBoxCloser()
    {
        // Polling every 20 ms works because the timer keeps firing inside the modal box's own
        // event loop, which would otherwise block the test.
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

class WindowExchangeTest : public FtpSuite {
protected:
    MainWindow &open()
    {
        // The window is built on *ws, so it is destroyed before the workspace.
        window.reset();
        ws.reset();  // one database connection at a time
        ws = std::make_unique<Workspace>(dir.path(), QRect(30, 40, 1100, 720));
        window = std::make_unique<MainWindow>(*ws, clock);
        window->show();
        return *window;
    }
    template <typename T> T *find(const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        // EXPECT_NE reports a missing name without stopping the test, and the caller then gets
        // nullptr.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(name);
        e->setText(text);
        // setText does not emit editingFinished, and the settings are stored on that signal, as
        // the DirectPassword check below relies on.
        Q_EMIT e->editingFinished();
    }

    TempDataDir dir;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowExchangeTest, FirstConfigurationFromTheServicePageSetsTheTitle)
{
    server->tree().clear();
    StockDistributor(server->tree(), QString(), QStringLiteral("12345_2"));
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Вельдана-Клиент: 1.9.45"));

    // Setting Sftp to "0" makes the service page use the FTP fields typed below.
    ws->settings().setValues({{cfg::Sftp, QStringLiteral("0")}});
    type("Servers_DirectFtpHost", QStringLiteral("127.0.0.1"));
    type("Servers_DirectFtpPort", QString::number(server->port()));
    type("Servers_DirectLogin", FtpServer::user());
    type("Servers_DirectPassword", FtpServer::password());
    EXPECT_EQ(ws->settings().text(cfg::DirectPassword), FtpServer::password());
    // The password is kept in settings but must not appear as plain text in Config.ini.
    EXPECT_FALSE(dir.read(QStringLiteral("Config.ini")).contains(FtpServer::password().toUtf8()));

    find<QLineEdit>("ClientCodeEdit")->setText(QStringLiteral("12345"));
    find<QLineEdit>("BranchCodeEdit")->setText(QStringLiteral("2"));
    MessageBoxCloser boxes;
    QTest::mouseClick(find<QPushButton>("ConfigureClientButton"), Qt::LeftButton);
    EXPECT_TRUE(WaitForWindowIdle(*window));
    // Exactly one box is expected, carrying the success text.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Настройки клиента получены")});

    const QString base =
        QStringLiteral("Вельдана-Клиент: 1.9.45 Клиент: Аптека №1 Филиал: Северный Регион: Томская обл.");
    EXPECT_EQ(window->baseTitle(), base);
    EXPECT_EQ(window->windowTitle(), base + QStringLiteral(" У Вас не прочитано 1 сообщение"));
    EXPECT_EQ(window->pricePage()->announcementsNotice()->text(), QStringLiteral("У Вас есть новое сообщение"));

    // The next start composes the title from the stored configuration.
    open();
    EXPECT_EQ(window->windowTitle(), base);
    EXPECT_EQ(window->baseTitle(), base);
}

TEST_F(WindowExchangeTest, AFailedSessionEnablesTheExchangeButtonsAgain)
{
    open();
    PricePage *page = window->pricePage();
    // The buttons are disabled first, so only the failed session can have turned them back on.
    for (QPushButton *b : {page->priceUpdateButton(), page->getBillButton(), page->sendOrderButton()})
        b->setEnabled(false);
    // SFTP to the direct server, which is not configured: the session fails.
    MessageBoxCloser boxes;
    EXPECT_FALSE(OpenSftpSession(window->exchange()));
    // The failure is shown in one message box, which the closer records and accepts.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Sftp connection failed with message [")));
    for (QPushButton *b : {page->priceUpdateButton(), page->getBillButton(), page->sendOrderButton()})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

}  // namespace
