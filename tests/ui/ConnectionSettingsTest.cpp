/*
 * Drives the connection settings through widgets found by object name, and checks both what the
 * widgets show and what the settings file holds afterwards. Each test writes a config file, opens
 * the window through the fixture, acts on a widget, then rereads the file with onDisk(). A check
 * placed right after an action therefore shows whether that action wrote at once, or only on a
 * later page change or close. The proxy field accessors and choose() are shared by every test.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// A [Proxy] section with CRLF line ends holding server, port, login and a plain password. Tests
// append further keys such as auth, enable and Type after it, so it must end with a line break.
const QByteArray kStoredProxy = "[Proxy]\r\nserver=proxy.local\r\nport=3128\r\nlogin=apteka\r\npassword=secret\r\n";

}  // namespace

class ConnectionSettingsTest : public WindowFixture {
protected:
    // Qt never emits QComboBox::activated for setCurrentIndex, only for a user's pick. The signal
    // is emitted by hand so the handlers a real choice would reach are run.
    void choose(const char *combo, int index)
    {
        auto *c = find<QComboBox>(combo);
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }
    QLineEdit *server() { return find<QLineEdit>("ProxyServerEdit"); }
    QLineEdit *port() { return find<QLineEdit>("ProxyPortEdit"); }
    QLineEdit *login() { return find<QLineEdit>("ProxyLoginEdit"); }
    QLineEdit *password() { return find<QLineEdit>("ProxyPasswordEdit"); }
    QComboBox *auth() { return find<QComboBox>("ProxyAuthType"); }
    // The page indices follow the tab captions checked in the main window test: 3 is the
    // rejections page and 4 the announcements page.
    void switchTo(int page) { find<QTabWidget>("PageControl1")->setCurrentIndex(page); }
};

TEST_F(ConnectionSettingsTest, InitialStateAndCheckBoxesFromSettings)
{
    // ConfigVesion=1 marks the file as settled, so the one-time reset to SFTP and direct
    // connection does not override SFTP=0 here.
    writeConfig("[Connection]\r\nTestConnection=1\r\nFTPActive=1\r\nSFTP=0\r\n[Version]\r\nConfigVesion=1\r\n");
    open();
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("SFTPCheckBox")->isChecked());
    // Neither key is in the file, so the defaults show: port 2222 and an empty address.
    EXPECT_EQ(find<QLineEdit>("SFtpPortEdit")->text(), QStringLiteral("2222"));
    EXPECT_TRUE(find<QLineEdit>("SFtpAddressEdit")->text().isEmpty());
    EXPECT_EQ(find<QComboBox>("ProxyType")->currentIndex(), 0);
    // No auth key is stored, so the auth combo selects nothing and reports -1.
    EXPECT_EQ(auth()->currentIndex(), -1);
    for (QWidget *w :
         {(QWidget *)server(), (QWidget *)port(), (QWidget *)login(), (QWidget *)password(), (QWidget *)auth()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Without the direct-entry proxy the four fields still show what is stored.
    EXPECT_TRUE(server()->text().isEmpty());

    // A checkbox toggle reaches the disk at once, with no page change or close in between.
    find<QCheckBox>("CheckBox2")->setChecked(false);
    EXPECT_FALSE(onDisk().flag(cfg::TestConnection));
    find<QCheckBox>("SFTPCheckBox")->setChecked(true);
    EXPECT_TRUE(onDisk().flag(cfg::Sftp));
}

TEST_F(ConnectionSettingsTest, SettingsOfAnOlderFileAreResetOnceToSftpAndDirect)
{
    // There is no [Version] section, so the file counts as older. Opening forces SFTP and the
    // direct connection on and writes ConfigVesion=1, which stops the reset from running again.
    writeConfig("[Connection]\r\nSFTP=0\r\nDirectConnection=0\r\n");
    open();
    EXPECT_TRUE(find<QCheckBox>("SFTPCheckBox")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(onDisk().intValue(cfg::ConfigVesion), 1);
}

TEST_F(ConnectionSettingsTest, EachConnectionTypeEnablesAndLoadsItsFields)
{
    // There is one row per ProxyType index. It lists which fields the type enables, which stored
    // values it loads over the typed text, and the ProxyEnable value written. For example, index 4
    // enables all four text fields and loads server, login and password, while index 0 disables
    // everything and loads nothing.
    const struct {
        int index;
        bool serverPort, login, password, auth;
        bool loadsServer, loadsLogin, loadsPassword;
        const char *enable;
    } cases[] = {
        {0, false, false, false, false, false, false, false, "0"},
        {1, true, true, false, false, true, false, false, "1"},
        {2, true, true, false, false, true, true, false, "1"},
        {3, true, true, false, false, true, true, false, "1"},
        {4, true, true, true, false, true, true, true, "1"},
        {5, true, false, false, true, true, true, true, "1"},  // auth "Нет": no credentials
    };
    writeConfig(kStoredProxy + "[Version]\r\nConfigVesion=1\r\n");
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // Every field is overwritten before the choice. A field still reading "typed" afterwards
        // shows the type left it alone; a stored value shows the type reloaded it.
        for (QLineEdit *e : {server(), port(), login(), password()})
            e->setText(QStringLiteral("typed"));
        choose("ProxyType", c.index);
        EXPECT_EQ(server()->isEnabled(), c.serverPort);
        EXPECT_EQ(port()->isEnabled(), c.serverPort);
        EXPECT_EQ(login()->isEnabled(), c.login);
        EXPECT_EQ(password()->isEnabled(), c.password);
        EXPECT_EQ(auth()->isEnabled(), c.auth);
        EXPECT_EQ(server()->text(), c.loadsServer ? QStringLiteral("proxy.local") : QStringLiteral("typed"));
        EXPECT_EQ(port()->text(), c.loadsServer ? QStringLiteral("3128") : QStringLiteral("typed"));
        EXPECT_EQ(login()->text(), c.loadsLogin ? QStringLiteral("apteka") : QStringLiteral("typed"));
        EXPECT_EQ(password()->text(), c.loadsPassword ? QStringLiteral("secret") : QStringLiteral("typed"));
        // The type and the enable flag are on disk right after the choice, while typed texts wait
        // for a page change.
        const Settings s = onDisk();
        EXPECT_EQ(s.intValue(cfg::ProxyType), c.index);
        EXPECT_EQ(s.flag(cfg::ProxyEnable), QByteArray(c.enable) == "1");
    }
}

TEST_F(ConnectionSettingsTest, HttpProxyTakesTheStoredAuthorisationAndItsChangesAreWritten)
{
    // With auth=3 stored, choosing type 5 selects index 3 in the auth combo. Auth index 1 then
    // disables both credentials and index 4 enables them again, and each pick is written at once.
    writeConfig(kStoredProxy + "auth=3\r\n");
    open();
    choose("ProxyType", 5);
    EXPECT_EQ(auth()->currentIndex(), 3);
    EXPECT_TRUE(login()->isEnabled());
    EXPECT_TRUE(password()->isEnabled());
    choose("ProxyAuthType", 1);
    EXPECT_FALSE(login()->isEnabled());
    EXPECT_FALSE(password()->isEnabled());
    EXPECT_EQ(onDisk().intValue(cfg::ProxyAuth), 1);
    choose("ProxyAuthType", 4);
    EXPECT_TRUE(login()->isEnabled());
    EXPECT_EQ(onDisk().intValue(cfg::ProxyAuth), 4);
}

TEST_F(ConnectionSettingsTest, Socks5TypedValuesReachTheFileOnPageChangeButNotOnAnnouncements)
{
    open();
    choose("ProxyType", 4);
    server()->setText(QStringLiteral("10.0.0.9"));
    port()->setText(QStringLiteral("1080"));
    login()->setText(QStringLiteral("user1"));
    password()->setText(QStringLiteral("пароль"));

    // Once the texts are written on this page change, they must appear on disk.
    switchTo(4);  // "Объявления" writes nothing
    EXPECT_TRUE(onDisk().text(cfg::ProxyServer).isEmpty());

    switchTo(1);
    const Settings s = onDisk();
    EXPECT_EQ(s.text(cfg::ProxyServer), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(s.text(cfg::ProxyPort), QStringLiteral("1080"));
    EXPECT_EQ(s.text(cfg::ProxyLogin), QStringLiteral("user1"));
    EXPECT_EQ(s.text(cfg::ProxyPassword), QStringLiteral("пароль"));
    // The password reads back as typed through Settings, yet the raw file bytes do not contain it,
    // so it is not kept there as plain text.
    EXPECT_FALSE(QString::fromUtf8(dir.read(QStringLiteral("Config.ini"))).contains(QStringLiteral("пароль")));
    EXPECT_EQ(s.intValue(cfg::ProxyType), 4);
    EXPECT_TRUE(s.flag(cfg::ProxyEnable));
}

TEST_F(ConnectionSettingsTest, DirectKeepsTheTextsAndOwnServerLeavesFieldsAlone)
{
    // enable=1 with Type=2 opens on a proxy type whose server field is enabled and loaded from the
    // file.
    writeConfig(kStoredProxy + "enable=1\r\nType=2\r\n");
    open();
    EXPECT_EQ(server()->text(), QStringLiteral("proxy.local"));
    EXPECT_TRUE(server()->isEnabled());

    // Choosing direct disables the fields but keeps the text they showed.
    choose("ProxyType", 0);
    EXPECT_FALSE(server()->isEnabled());
    EXPECT_EQ(server()->text(), QStringLiteral("proxy.local"));

    choose("ProxyType", 6);  // "Свой Сервер": nothing changes and nothing is written yet
    EXPECT_FALSE(server()->isEnabled());
    EXPECT_EQ(onDisk().intValue(cfg::ProxyType), 0);
    // The page change writes type 6 and leaves the enable flag at 1.
    switchTo(2);
    EXPECT_EQ(onDisk().intValue(cfg::ProxyType), 6);
    EXPECT_TRUE(onDisk().flag(cfg::ProxyEnable));

    // Closing writes the fields. Type 6 changed none of them, so the stored server and login come
    // back as they were.
    window->close();
    EXPECT_EQ(onDisk().text(cfg::ProxyServer), QStringLiteral("proxy.local"));
    EXPECT_EQ(onDisk().text(cfg::ProxyLogin), QStringLiteral("apteka"));
}

TEST_F(ConnectionSettingsTest, AnAuthorisationNeverChosenSelectsNothing)
{
    // auth=-1 means no authorisation was ever chosen. It must survive a close as -1 rather than
    // turning into a valid index.
    writeConfig(kStoredProxy + "enable=1\r\nType=5\r\nauth=-1\r\n");
    open();
    EXPECT_EQ(auth()->currentIndex(), -1);
    EXPECT_TRUE(login()->isEnabled());
    window->close();
    EXPECT_EQ(onDisk().intValue(cfg::ProxyAuth), -1);
}

TEST_F(ConnectionSettingsTest, APlainPasswordLeftByAnOlderInstallationIsSealedOnTheNextSave)
{
    writeConfig(kStoredProxy + "enable=1\r\nType=4\r\n");
    open();
    // The plain password from the file is loaded into the field as is.
    EXPECT_EQ(password()->text(), QStringLiteral("secret"));
    window->close();
    // After the close, the raw file no longer holds the plain password, but reading it through
    // Settings still yields it.
    EXPECT_FALSE(dir.read(QStringLiteral("Config.ini")).contains("secret"));
    EXPECT_EQ(onDisk().text(cfg::ProxyPassword), QStringLiteral("secret"));
}

TEST_F(ConnectionSettingsTest, OpeningTheRejectionsPageClearsTheRejectionNotice)
{
    open();
    // The notice text is set by hand; opening page 3 must empty it.
    find<QLabel>("Label12")->setText(QStringLiteral("У Вас есть отказы по заказам!"));
    switchTo(3);
    EXPECT_TRUE(find<QLabel>("Label12")->text().isEmpty());
}
