/*
 * Checks three decisions of the support features by calling them directly with fixed inputs. The
 * first is the argument list handed to x11vnc for remote help. The second is how a configured help
 * address becomes the URL the desktop is asked to open. The third is whether the data directory
 * resolves for a portable copy or an installed one. The data-directory test points XDG_DATA_HOME
 * at a temporary tree and writes back the value it read at the start.
 */
#include "service/DesktopActions.h"
#include "service/RemoteHelp.h"
#include "startup/DataDirectory.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(RemoteHelp, X11vncConnectsToTheViewerOrTheRepeaterAndTakesTheDisplayOnlyWhenThereIsOne)
{
    // The trailing arguments are the same in every case; only the -connect target and an optional
    // -display pair at the very end vary.
    const QStringList rest{"-rfbport", "0", "-once", "-timeout", "60", "-nopw", "-quiet"};
    const QStringList plain = QStringList{"-connect", "10.0.0.5:5500"} + rest;
    // With a repeater ID the target takes the repeater=ID:<id>+host:port form instead of plain
    // host:port, keeping the same port.
    const QStringList repeater = QStringList{"-connect", "repeater=ID:12345+10.0.0.5:5500"} + rest;
    EXPECT_EQ(help::remoteHelpArguments(QStringLiteral("10.0.0.5"), QString(), QString()), plain);
    // A non-empty display is appended as a "-display" pair after the fixed arguments; an empty one
    // adds nothing.
    EXPECT_EQ(help::remoteHelpArguments(QStringLiteral("10.0.0.5"), QString(), QStringLiteral(":0.0")),
              plain + QStringList({"-display", ":0.0"}));
    EXPECT_EQ(help::remoteHelpArguments(QStringLiteral("10.0.0.5"), QStringLiteral("12345"), QString()), repeater);
}

TEST(RemoteHelp, AddressSettingsBecomeWhatTheDesktopOpens)
{
    struct Case {
        const char *setting;
        QUrl expected;
    };
    const Case cases[] = {
        {"https://support.veldana.test/help", QUrl(QStringLiteral("https://support.veldana.test/help"))},
        {"  http://veldana.test  ", QUrl(QStringLiteral("http://veldana.test"))},
        {"mailto:help@veldana.test", QUrl(QStringLiteral("mailto:help@veldana.test"))},
        {"www.veldana.test", QUrl(QStringLiteral("https://www.veldana.test"))},
        {"TeamViewer_Setup_ru.exe", QUrl::fromLocalFile(QStringLiteral("/srv/pharmacy/TeamViewer_Setup_ru.exe"))},
        {"../setup/Помощь.exe", QUrl::fromLocalFile(QStringLiteral("/srv/setup/Помощь.exe"))},
        {"/opt/support/start", QUrl::fromLocalFile(QStringLiteral("/opt/support/start"))},
        {"", QUrl()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(help::addressUrl(QString::fromUtf8(c.setting), QStringLiteral("/srv/pharmacy")), c.expected)
            << c.setting;
}

// A copy that runs from a writable folder of its own keeps its data there; an
// installed one (share/veldana-client beside its bin) keeps it per user, even
// when the user could write into that bin.
TEST(DataDirectory, InstalledCopyKeepsItsDataPerUser)
{
    TempDataDir root;
    QDir(root.path()).mkpath(QStringLiteral("portable"));
    QDir(root.path()).mkpath(QStringLiteral("usr/bin"));
    QDir(root.path()).mkpath(QStringLiteral("usr/share/veldana-client/guide"));
    // resolveDataDirectory reads XDG_DATA_HOME for the per-user location, as the expected
    // home/veldana-client result shows, so the test sets it to a temporary tree and writes back
    // the old value at the end.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", root.file(QStringLiteral("home")).toUtf8());
    EXPECT_EQ(resolveDataDirectory(QString(), root.file(QStringLiteral("portable"))),
              root.file(QStringLiteral("portable")));
    // usr/bin has the program's share folder beside it, so it counts as installed, and its data
    // goes under XDG_DATA_HOME even though this temporary bin is writable.
    EXPECT_EQ(resolveDataDirectory(QString(), root.file(QStringLiteral("usr/bin"))),
              root.file(QStringLiteral("home/veldana-client")));
    qputenv("XDG_DATA_HOME", oldXdg);
}

}  // namespace
