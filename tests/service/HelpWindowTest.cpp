/*
 * Tests the main window's help controls with two process-wide settings replaced by the fixture.
 * PATH is pointed at a temporary directory whose executable x11vnc script writes its arguments
 * into a file, and the desktop handlers for file and https URLs go to a recorder. With the
 * alternative checkbox set, help starts screen sharing through that script; otherwise it opens the
 * configured support address through desktop services. Each case opens a fresh window over given
 * [Servers] lines, presses help, and checks the recorded arguments, the opened URLs and the
 * message boxes, then resets the window before the workspace. The site link, the bundled guide and
 * the about box are covered as well.
 */
#include "WindowFixture.h"
#include "db/ConfigRow.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

// Stands in for the desktop's handler of the schemes the client opens.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs in the order the desktop services handed them over.
    QList<QUrl> urls;
public Q_SLOTS:
    // The name must match the "open" string given to setUrlHandler, because the slot is invoked by
    // name.
    void open(const QUrl &url) { urls << url; }
};

// Only these schemes are redirected; a URL with any other scheme would still go to the real
// desktop.
const QStringList kSchemes{QStringLiteral("file"), QStringLiteral("https")};

// The main window with a stand-in x11vnc on PATH that writes its arguments,
// one a line, to a file; and the desktop's handler replaced by a recorder.
class HelpWindow : public WindowFixture {
protected:
    // PATH and DISPLAY are saved so that TearDown can restore them for the tests that follow.
    void SetUp() override
    {
        m_path = qgetenv("PATH");
        m_display = qgetenv("DISPLAY");
        // A PATH pointing only at this empty directory leaves no x11vnc to find.
        QDir(bin.path()).mkdir(QStringLiteral("empty"));
        const QString script = bin.file(QStringLiteral("x11vnc"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The arguments go to a .part file that is then renamed, so the record appears whole or
        // not at all. mv is called by its absolute path because PATH will hold only this
        // directory.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + recordFile().toUtf8() + ".part'\n/bin/mv '"
                + recordFile().toUtf8() + ".part' '" + recordFile().toUtf8() + "'\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        // PATH holds only bin, so the program looks up x11vnc and finds this script.
        qputenv("PATH", bin.path().toUtf8());
        // A fixed display, so the expected arguments can end in "-display :78".
        qputenv("DISPLAY", ":78");
        for (const QString &s : kSchemes)
            QDesktopServices::setUrlHandler(s, &desktop, "open");
    }
    void TearDown() override
    {
        // The handlers are removed before the environment is restored, so no later test reaches
        // the recorder.
        for (const QString &s : kSchemes)
            QDesktopServices::unsetUrlHandler(s);
        qputenv("PATH", m_path);
        qputenv("DISPLAY", m_display);
        WindowFixture::TearDown();
    }

    QString recordFile() const { return bin.file(QStringLiteral("x11vnc.args")); }

    // The window over Config.ini's [Servers] lines, for client DEMO01.
    MainWindow &openFor(const QByteArray &servers)
    {
        // The lines use CRLF endings under a [Servers] header.
        writeConfig("[Servers]\r\n" + servers);
        MainWindow &w = open();
        // Set after opening; the repeater case expects this code in the session id "ID:DEMO01".
        ConfigRow(ws->db()).set({{QStringLiteral("RegistrationCode"), QStringLiteral("DEMO01")}});
        return w;
    }

    void pressHelp(bool alternative)
    {
        find<QCheckBox>("HelpCheck")->setChecked(alternative);
        find<QPushButton>("HelpButton")->click();
    }

    // What the stand-in was started with; empty when it did not run.
    QStringList x11vncArguments(int waitMs)
    {
        (void)QTest::qWaitFor([this] { return QFile::exists(recordFile()); }, waitMs);
        // The wait's result is ignored: a file still missing afterwards fails to open and gives an
        // empty list.
        QFile f(recordFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Holds the script, its argument record and the empty directory.
    TempDataDir bin;
    UrlRecorder desktop;

private:
    QByteArray m_path;
    QByteArray m_display;
};

const QString kSessionCode = QStringLiteral("Сообщите оператору код сеанса: id:DEMO01");

// Straight to the operator's viewer, or through a repeater that pairs the
// two by the session id; the code is said only where it means something.
TEST_F(HelpWindow, AlternativeHelpSharesTheScreenWithTheOperatorsHost)
{
    // The extra [Servers] line, the expected -connect value, and the message boxes expected for
    // that setting.
    struct Case {
        QByteArray setting;
        const char *connect;
        QStringList boxes;
    };
    // An absent setting or 0 connects straight to port 5500 of the host. A value of 1 adds the
    // "repeater=ID:<code>+" prefix, and only then is the session code shown.
    const Case cases[] = {
        {"", "help.veldana.test:5500", {}},
        {"RemoteHelpRepeater=0\r\n", "help.veldana.test:5500", {}},
        {"RemoteHelpRepeater=1\r\n", "repeater=ID:DEMO01+help.veldana.test:5500", {kSessionCode}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        // Removed so that the wait below cannot see the previous case's record.
        QFile::remove(recordFile());
        openFor("RemoteHelpHost=help.veldana.test\r\nRemoteSupportAddress=https://support.veldana.test/\r\n"
                + c.setting);
        pressHelp(true);
        // Up to ten seconds, since the script runs as a separate process and may finish late.
        EXPECT_EQ(x11vncArguments(10000), (QStringList{"-connect", c.connect, "-rfbport", "0", "-once", "-timeout",
                                                       "60", "-nopw", "-quiet", "-display", ":78"}));
        EXPECT_EQ(boxes.texts, c.boxes);
        // Alternative help opens no URL even though a support address is set.
        EXPECT_TRUE(desktop.urls.isEmpty());
        boxes.texts.clear();
        // The window is reset before the workspace it uses.
        window.reset();
        ws.reset();
    }
}

TEST_F(HelpWindow, PlainHelpOpensTheSupportToolAndStartsNothing)
{
    struct Case {
        QByteArray setting;
        QString expected;  // relative to the data directory when not a URL
    };
    // An https address is opened as it stands; a bare file name is resolved inside the data
    // directory and opened as a local file.
    const Case cases[] = {
        {"https://support.veldana.test/setup", QStringLiteral("https://support.veldana.test/setup")},
        {"TeamViewer_Setup_ru.exe", QStringLiteral("TeamViewer_Setup_ru.exe")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        openFor("RemoteHelpHost=help.veldana.test\r\nRemoteSupportAddress=" + c.setting + "\r\n");
        // Cleared after opening, so only what the help press opens is counted.
        desktop.urls.clear();
        pressHelp(false);
        const QUrl expected = c.expected.startsWith(QLatin1String("https:"))
                                  ? QUrl(c.expected)
                                  : QUrl::fromLocalFile(dir.file(c.expected));
        EXPECT_EQ(desktop.urls, QList<QUrl>{expected});
        EXPECT_EQ(boxes.texts, QStringList{});  // the support tool has codes of its own
        boxes.texts.clear();
        window.reset();
        ws.reset();
    }
    // A short wait is enough here: the record file should never appear.
    EXPECT_TRUE(x11vncArguments(300).isEmpty());
}

TEST_F(HelpWindow, WhatIsMissingIsNamedAndNothingStarts)
{
    struct Case {
        QByteArray servers;
        bool alternative;
        bool emptyPath;
        QString says;
    };
    // Missing x11vnc on PATH, a missing help host, and plain help without a support address each
    // produce one message box naming what is missing.
    const Case cases[] = {
        {"RemoteHelpHost=help.veldana.test\r\n", true, true, QStringLiteral("установите пакет x11vnc")},
        {"", true, false, QStringLiteral("Не задан адрес удалённой помощи")},
        {"RemoteHelpHost=help.veldana.test\r\n", false, false,
         QStringLiteral("Не задана программа удалённой поддержки")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        // PATH changes per case; TearDown restores it at the end.
        qputenv("PATH", (c.emptyPath ? bin.file(QStringLiteral("empty")) : bin.path()).toUtf8());
        openFor(c.servers);
        pressHelp(c.alternative);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
        EXPECT_TRUE(boxes.texts.first().contains(c.says)) << boxes.texts.first().toStdString();
        boxes.texts.clear();
        window.reset();
        ws.reset();
    }
    EXPECT_TRUE(desktop.urls.isEmpty());
    EXPECT_TRUE(x11vncArguments(300).isEmpty());
}

TEST_F(HelpWindow, InstructionOpensTheGuideThatShipsWithTheProgram)
{
    openFor("");
    find<QPushButton>("InstructionButton")->click();
    // The canonical path resolves links, so the comparison matches the local-file URL exactly; an
    // empty result means the guide directory given by the build was not found.
    const QString guide = QFileInfo(QStringLiteral(VELDANA_SOURCE_GUIDE "/index.html")).canonicalFilePath();
    ASSERT_FALSE(guide.isEmpty());
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(guide)});
}

TEST_F(HelpWindow, SiteLinkShowsAndOpensTheAddress)
{
    openFor("SiteAddress=https://www.veldana.test/\r\n");
    auto *link = find<QLabel>("Label2");
    EXPECT_TRUE(find<QWidget>("SitePanel")->isVisible());
    EXPECT_EQ(link->text(), QStringLiteral("https://www.veldana.test/"));
    // The tooltip repeats the full address shown in the label.
    EXPECT_EQ(link->toolTip(), link->text());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.veldana.test/"))});
}

TEST_F(HelpWindow, NoSiteAddressNoLink)
{
    openFor("");
    EXPECT_FALSE(find<QWidget>("SitePanel")->isVisible());
}

TEST_F(HelpWindow, AboutBoxShowsVersionAndContactsAndOkClosesIt)
{
    // The escaped \n in the ini value must reach the contacts label as a real line break, as the
    // expected list shows.
    openFor("SupportContacts=Поддержка: +7 (900) 000-00-00\\nsupport@veldana.test\r\n");
    QStringList seen;
    bool closedByOk = false;
    // Triggering N4 opens a modal box and blocks, so the box is inspected from this queued call.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen << box->objectName() << box->windowTitle();
        // A label that is not found is skipped, which makes seen shorter than expected and fails
        // the comparison.
        for (const char *name : {"ProgramName", "VersionLabel", "SupportContacts"})
            if (auto *l = box->findChild<QLabel *>(QString::fromLatin1(name)))
                seen << l->text();
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        seen << ok->text();
        ok->click();
        closedByOk = true;
    });
    find<QAction>("N4")->trigger();
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(seen, (QStringList{"TInformationForm", "О программе", "Вельдана-Клиент", "Версия 1.9.45",
                                 "Поддержка: +7 (900) 000-00-00\nsupport@veldana.test", "OK"}));
    // Pressing OK leaves no modal window open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

#include "HelpWindowTest.moc"
