#include "CliInteraction.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ServiceCommands.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Version.h"
#include "service/ScheduledRun.h"
#include "startup/DataDirectory.h"
#include "startup/SingleInstance.h"
#include "startup/Workspace.h"
#include "ui/service/DamagedDatabaseDialog.h"
#include "ui/window/MainWindow.h"
#include "ui/window/QtTranslations.h"
#include "ui/window/WindowInteraction.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>

namespace {

QString executableDir(int argc, char **argv)
{
    // Before QCoreApplication exists: resolve from /proc, falling back to argv[0].
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty() && argc > 0)
        exe = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    return QFileInfo(exe).absolutePath();
}

void printErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int runHeadless(const CommandLine &cl, Workspace &ws, const QString &callerDir)
{
    for (const Command &c : commands()) {
        if (cl.command == QLatin1String(c.name)) {
            CliInteraction ui(cl.answer == CommandLine::AnswerYes);
            CommandContext ctx{ws, ws.dataDir(), callerDir, cl.arguments, cl.sftpAddress, cl.sftpPort, ui};
            const int rc = c.run(ctx);
            if (cl.scheduled)
                if (const auto notice = schedule::arrivalNotice(ctx.arrivals))
                    schedule::notifyDesktop(*notice);  // no desktop session: the log and the tables say it
            return rc == 0 && ui.reportedError() ? 1 : rc;
        }
    }
    printErr(QStringLiteral("Неизвестная команда: %1").arg(cl.command));
    printErr(usageText());
    return 2;
}

// The window and every command start the installation here, the same way;
// `ui` hears what the start has to say (the conversion of an older database).
// The window and the maintenance commands start on a damaged base.abs too:
// they are the way to get it back.
std::unique_ptr<Workspace> openWorkspace(const QString &dataDir, Interaction &ui, Workspace::OnDamage onDamage)
{
    return std::make_unique<Workspace>(dataDir, FirstRunGeometry(), QStringLiteral("base"), &ui, onDamage);
}

int runWindow(int argc, char **argv, const QString &dataDir)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Вельдана-Клиент"));
    // The installed menu entry and icon (share/applications, share/icons) carry this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("veldana-client"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("veldana-client")));
    InstallRussianQtTranslations(app);
    std::unique_ptr<Workspace> ws;
    // Before the window exists its messages stand alone.
    WindowInteraction startup(nullptr, nullptr, nullptr);
    try {
        ws = openWorkspace(dataDir, startup, Workspace::OnDamage::KeepDamaged);
    } catch (const AppError &e) {
        printErr(e.message());
        QMessageBox::critical(nullptr, QStringLiteral("Вельдана-Клиент"), e.message());
        return 1;
    }
    SystemClock clock;
    if (!ws->databaseDamage().isEmpty()) {
        printErr(DamagedDatabaseText(ws->databasePath()));
        DamagedDatabaseDialog recovery(*ws, clock);
        if (recovery.exec() != QDialog::Accepted)
            return 1;
    }
    MainWindow window(*ws, clock);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine cl = parseCommandLine(args);
    if (!cl.error.isEmpty()) {
        printErr(cl.error);
        printErr(usageText());
        return 2;
    }
    if (cl.help) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    }
    if (cl.version) {
        std::puts(ProgramVersion);
        return 0;
    }
    // Numbers are shown and read with a decimal comma throughout.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    QString dataDir;
    try {
        dataDir = resolveDataDirectory(cl.dataDir, executableDir(argc, argv));
    } catch (const AppError &e) {
        printErr(e.message());
        return 1;
    }
    // A scheduled run gives the window (or the run before it) time to finish.
    SingleInstance instance(dataDir, cl.scheduled && !cl.command.isEmpty() ? cl.lockWaitSeconds * 1000 : 0);
    if (!instance.problem().isEmpty()) {
        printErr(instance.problem());
        if (cl.command.isEmpty()) {
            QApplication app(argc, argv);
            QMessageBox::critical(nullptr, QStringLiteral("Вельдана-Клиент"), instance.problem());
        }
        return 1;
    }
    if (cl.scheduled && instance.contended()) {
        try {
            schedule::logLockWait(dataDir, SystemClock().now(), cl.command, instance.waitedMs(), instance.acquired());
        } catch (const AppError &e) {
            printErr(e.message());
        }
        if (!instance.acquired())
            printErr(QStringLiteral("Пропущено: программа уже работает с каталогом данных %1").arg(dataDir));
    }
    if (!instance.acquired())
        return 0;  // another copy runs on this data directory: leave silently
    // Paths on the command line are the caller's; the program works in its data directory.
    const QString callerDir = QDir::currentPath();
    QDir::setCurrent(dataDir);

    try {
        if (!cl.command.isEmpty()) {
            // Printing and pictures lay out text with fonts, which needs a GUI
            // application; commands draw to files, so no display is needed.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            CliInteraction startup(false);
            const std::unique_ptr<Workspace> ws = openWorkspace(
                dataDir, startup,
                WorksOnDamagedDatabase(cl.command) ? Workspace::OnDamage::KeepDamaged : Workspace::OnDamage::Refuse);
            return runHeadless(cl, *ws, callerDir);
        }
        return runWindow(argc, argv, dataDir);
    } catch (const AppError &e) {
        printErr(e.message());
        return 1;
    }
}
