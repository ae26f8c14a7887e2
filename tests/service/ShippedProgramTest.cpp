/*
 * Checks what is shipped rather than calling code: an install by cmake into a temporary prefix,
 * the client binary running help commands with a chosen PATH, and a Debian package made by cpack
 * and read with dpkg-deb. Every program goes through run, which applies the given environment,
 * waits up to two minutes, and returns the exit code, trimmed stdout and raw stderr. HOME,
 * XDG_DATA_HOME and PATH point at temporary trees so what the commands create can be found and
 * checked there. QT_QPA_PLATFORM=offscreen lets the client start without a display.
 */
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Ran {
    // Stays -1 when run returns a default Ran after a timeout, which fails any expectation of 0.
    int code = -1;
    QString out;  // stdout
    QString err;
};

Ran run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    // Only stdout is trimmed, so single-line results such as a path compare without the trailing
    // newline; stderr is kept as printed for failure messages.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError())};
}

// `cmake --install` into a fresh prefix: the program, its guide, the menu
// entry and its icon in their places, and the installed program finds the
// installed guide and keeps its data out of its bin.
TEST(Installation, PutsProgramGuideEntryAndIconWhereTheDesktopLooks)
{
    TempDataDir root;
    const QString prefix = root.file(QStringLiteral("usr"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.file(QStringLiteral("home")));
    // Puts per-user data under the temporary HOME, where the last check looks for Config.ini.
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.file(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The install writes only into prefix; VELDANA_CMAKE and VELDANA_BUILD_DIR come in as
    // compile-time strings.
    const Ran install = run(QStringLiteral(VELDANA_CMAKE), {"--install", VELDANA_BUILD_DIR, "--prefix", prefix}, env);
    ASSERT_EQ(install.code, 0) << install.err.toStdString();

    for (const char *file :
         {"bin/veldana-client", "share/veldana-client/guide/index.html", "share/applications/veldana-client.desktop",
          "share/icons/hicolor/scalable/apps/veldana-client.svg"})
        EXPECT_TRUE(QFile::exists(prefix + QLatin1Char('/') + QLatin1String(file))) << file;
    // Every picture the guide shows is installed with it.
    QFile guide(prefix + QStringLiteral("/share/veldana-client/guide/index.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    // Scans the HTML for each src=" attribute. at skips its five characters, the name runs to the
    // next double quote, and the search continues from there.
    qsizetype at = 0;
    int pictures = 0;
    while ((at = html.indexOf(QLatin1String("src=\""), at)) >= 0) {
        at += 5;
        const QString name = html.mid(at, html.indexOf(QLatin1Char('"'), at) - at);
        EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("/share/veldana-client/guide/") + name))
            << name.toStdString();
        ++pictures;
    }
    // At least one picture is required, so the loop cannot pass by finding none.
    EXPECT_GT(pictures, 0);

    // Reads the .desktop file as INI. Exec and Icon hold bare names that the desktop resolves
    // through PATH and the icon theme, which is why bin and share/icons must hold them.
    QSettings entry(prefix + QStringLiteral("/share/applications/veldana-client.desktop"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("veldana-client"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("veldana-client"));

    const QString program = prefix + QStringLiteral("/bin/veldana-client");
    EXPECT_EQ(run(program, {"--version"}, env).out, QStringLiteral("1.9.45"));
    const Ran where = run(program, {"guide", "--path"}, env);
    EXPECT_EQ(where.code, 0) << where.err.toStdString();
    // guide --path must print the installed guide; both sides are canonical paths, so links in the
    // temporary prefix do not matter.
    EXPECT_EQ(where.out, QFileInfo(guide).canonicalFilePath());
    // Only the program is in bin: the installed copy keeps its data per user, and that Config.ini
    // is checked next.
    EXPECT_EQ(QDir(prefix + QStringLiteral("/bin")).entryList(QDir::Files), QStringList{"veldana-client"});
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("home/.local/share/veldana-client/Config.ini"))));
}

// "help-remote" and "guide" from the command line, with a stand-in x11vnc on
// PATH that writes its arguments down.
TEST(HelpCommands, RemoteHelpAndGuideFromTheCommandLine)
{
    TempDataDir data;
    TempDataDir bin;
    // "empty" is a directory with nothing in it; used as PATH, it leaves x11vnc unfindable.
    QDir(bin.path()).mkdir(QStringLiteral("empty"));
    const QString record = bin.file(QStringLiteral("args"));
    // The script writes each argument on its own line into the args file, whose path it holds in
    // single quotes.
    bin.write(QStringLiteral("x11vnc"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\n");
    QFile::setPermissions(bin.file(QStringLiteral("x11vnc")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With DISPLAY removed, no display is passed on, so the recorded arguments are expected to
    // start with -connect.
    env.remove(QStringLiteral("DISPLAY"));
    const QString client = QStringLiteral(VELDANA_CLIENT_BINARY);
    const QStringList dataDir{"--data-dir", data.path()};
    // servers stores RemoteHelpHost in the data directory's settings first; help-remote then uses
    // it as the host to connect to.
    ASSERT_EQ(run(client, dataDir + QStringList{"servers", "RemoteHelpHost=help.veldana.test"}, env).code, 0);

    // With x11vnc absent from PATH, help-remote exits with code 1 and tells the user to install
    // the package.
    env.insert(QStringLiteral("PATH"), bin.file(QStringLiteral("empty")));
    const Ran missing = run(client, dataDir + QStringList{"help-remote"}, env);
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("установите пакет x11vnc"))) << missing.err.toStdString();

    env.insert(QStringLiteral("PATH"), bin.path());
    const Ran started = run(client, dataDir + QStringList{"help-remote"}, env);
    EXPECT_EQ(started.code, 0) << started.err.toStdString();
    EXPECT_EQ(started.out, QString());  // straight to the operator's viewer: no session code to give
    QFile f(record);
    // The script may still be running after help-remote returns, so the args file is polled for up
    // to 100 × 50 ms = 5 s.
    for (int i = 0; i < 100 && !f.exists(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The host from the setting gets port 5500 and no repeater part.
    EXPECT_TRUE(f.readAll().startsWith("-connect\nhelp.veldana.test:5500\n"));

    const Ran guide = run(client, dataDir + QStringList{"guide", "--path"}, env);
    // This client is the build-tree copy, so the guide it names is the one in the source tree.
    EXPECT_EQ(guide.out, QFileInfo(QStringLiteral(VELDANA_SOURCE_GUIDE "/index.html")).canonicalFilePath());
}

// The .deb as a pharmacy gets it: its name and version, the Debian libraries
// it links and what Qt loads at run time, and the files of an installation
// under /usr. (Installing it is scripts/check-package.sh's part.)
TEST(Installation, DebianPackageCarriesTheProgramAndNamesWhatItNeeds)
{
    TempDataDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess cpack;
    // cpack runs in the build directory and writes the package into out, with five minutes
    // allowed.
    cpack.setWorkingDirectory(QStringLiteral(VELDANA_BUILD_DIR));
    cpack.start(QStringLiteral(VELDANA_CPACK), {"-G", "DEB", "-B", out.path()});
    ASSERT_TRUE(cpack.waitForFinished(300000));
    ASSERT_EQ(cpack.exitCode(), 0) << cpack.readAll().toStdString();
    // The file name fixes the package name, version and architecture.
    const QString deb = out.file(QStringLiteral("veldana-client_1.9.45_amd64.deb"));
    ASSERT_TRUE(QFile::exists(deb));

    // dpkg-deb --field prints each named field as a "Name: value" line, which the contains checks
    // below rely on.
    const Ran fields =
        run(QStringLiteral("dpkg-deb"), {"--field", deb, "Package", "Version", "Depends", "Recommends"}, env);
    ASSERT_EQ(fields.code, 0) << fields.err.toStdString();
    EXPECT_TRUE(fields.out.contains(QLatin1String("Package: veldana-client\nVersion: 1.9.45\n")))
        << fields.out.toStdString();
    // Each library or package must appear somewhere in the printed fields; the check does not tell
    // Depends from Recommends.
    for (const char *package : {"libqt6widgets6", "libqt6sql6-sqlite", "libssh-4", "libcurl4", "libsodium23",
                                "libsqlite3-0", "fonts-liberation", "x11vnc"})
        EXPECT_TRUE(fields.out.contains(QLatin1String(package))) << package;

    // --contents lists paths with a leading "./", hence that prefix on each expected file.
    const Ran files = run(QStringLiteral("dpkg-deb"), {"--contents", deb}, env);
    for (const char *file : {"./usr/bin/veldana-client", "./usr/share/veldana-client/guide/index.html",
                             "./usr/share/applications/veldana-client.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/veldana-client.svg"})
        EXPECT_TRUE(files.out.contains(QLatin1String(file))) << file;
}

}  // namespace
