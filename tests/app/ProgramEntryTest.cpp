/*
 * Runs the built client as a child process on Qt's offscreen platform. The tests check exit codes,
 * standard output and standard error, and the data files left behind, for --version, --help, bad
 * usage, init, a second instance, a damaged database and a directory that cannot be locked.
 * SingleInstance is also used directly, both to hold the lock and to check its problem text.
 */
#include "startup/SingleInstance.h"
#include "support/TempDataDir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ClientRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

ClientRun runClient(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the client open its window without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELDANA_CLIENT_BINARY), args);
    // After 30 seconds the child is killed and reported as exit code -1 with "timed out", so a
    // hang fails the test instead of blocking it.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timed out"};
    }
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace

TEST(ProgramEntry, VersionHelpAndUsageErrors)
{
    const ClientRun version = runClient({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("1.9.45\n"));

    const ClientRun help = runClient({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--data-dir"));

    // An unknown option and an unknown command both end with code 2, kept apart from the code 1 of
    // a failed init below.
    EXPECT_EQ(runClient({QStringLiteral("--bogus")}).exitCode, 2);
    TempDataDir dir;
    EXPECT_EQ(runClient({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("no-such-command")}).exitCode, 2);
}

TEST(ProgramEntry, InitPreparesTheDataDirectory)
{
    TempDataDir dir;
    const ClientRun r = runClient({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("init")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(dir.read(QStringLiteral("Config.ini")).isEmpty());
    EXPECT_FALSE(dir.read(QStringLiteral("base.abs")).isEmpty());
}

TEST(ProgramEntry, ASecondInstanceEndsSilently)
{
    TempDataDir dir;
    // `first` holds the lock for the whole test, so the child started later finds the directory
    // taken.
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.acquired());
    EXPECT_FALSE(SingleInstance(dir.path()).acquired());
    // A lock refused because another instance holds it reports no problem, unlike the unwritable
    // directory in the last test.
    EXPECT_TRUE(SingleInstance(dir.path()).problem().isEmpty());

    // The window would open here if the lock were not held; it must end at once, saying nothing.
    const ClientRun second = runClient({QStringLiteral("--data-dir"), dir.path()});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_TRUE(second.err.isEmpty());
    // An empty Config.ini shows that the second run never got as far as writing its settings.
    EXPECT_TRUE(dir.read(QStringLiteral("Config.ini")).isEmpty());
}

TEST(ProgramEntry, ADamagedDatabaseIsReportedOnStderrAndKept)
{
    TempDataDir dir;
    dir.write(QStringLiteral("base.abs"), "garbage");
    const ClientRun r = runClient({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("init")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("base.abs")));
    // The damaged file must survive byte for byte; init reports it without replacing it.
    EXPECT_EQ(dir.read(QStringLiteral("base.abs")), QByteArray("garbage"));
}

TEST(ProgramEntry, ADataDirectoryThatCannotBeLockedIsAProblemNotASecondInstance)
{
    TempDataDir dir;
    // A subdirectory that does not exist cannot hold a lock file, so acquisition fails with a
    // problem text.
    const SingleInstance nowhere(dir.path() + QStringLiteral("/missing"));
    EXPECT_FALSE(nowhere.acquired());
    EXPECT_TRUE(nowhere.problem().startsWith(QStringLiteral("Нет доступа на запись в каталог данных")))
        << nowhere.problem().toStdString();
}
