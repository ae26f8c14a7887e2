#include "RemoteHelp.h"

#include "DesktopActions.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"

#include <QFileInfo>

namespace help {

namespace {

const QString kViewer = QStringLiteral("x11vnc");

bool startScreenSharing(const QString &host, DesktopActions &desktop, Interaction &ui)
{
    if (host.isEmpty()) {
        ui.showError(QStringLiteral("Не задан адрес удалённой помощи (RemoteHelpHost в разделе [Servers] "
                                    "файла Config.ini)"));
        return false;
    }
    const QString program = desktop.findProgram(kViewer);
    if (program.isEmpty()) {
        ui.showError(QStringLiteral("Программа удалённой помощи x11vnc не найдена: установите пакет x11vnc "
                                    "(sudo apt install x11vnc)"));
        return false;
    }
    if (!desktop.startDetached(program, remoteHelpArguments(host, qEnvironmentVariable("DISPLAY")))) {
        ui.showError(QStringLiteral("Не удалось запустить %1").arg(program));
        return false;
    }
    return true;
}

bool openSupportTool(const QString &address, const QString &dataDir, DesktopActions &desktop, Interaction &ui)
{
    const QUrl url = addressUrl(address, dataDir);
    if (url.isEmpty()) {
        ui.showError(QStringLiteral("Не задана программа удалённой поддержки (RemoteSupportAddress в "
                                    "разделе [Servers] файла Config.ini)"));
        return false;
    }
    if (!desktop.openUrl(url)) {
        ui.showError(QStringLiteral("Не удалось открыть %1").arg(url.toDisplayString()));
        return false;
    }
    return true;
}

}  // namespace

QStringList remoteHelpArguments(const QString &host, const QString &display)
{
    QStringList args{QStringLiteral("-connect"), QStringLiteral("%1:%2").arg(host).arg(RemoteHelpPort),
                     QStringLiteral("-rfbport"), QStringLiteral("0"),
                     QStringLiteral("-once"),
                     QStringLiteral("-timeout"), QStringLiteral("60"),
                     QStringLiteral("-nopw"),
                     QStringLiteral("-quiet")};
    if (!display.isEmpty())
        args << QStringLiteral("-display") << display;
    return args;
}

bool RunRemoteHelp(Settings &settings, Database &db, bool alternative, DesktopActions &desktop, Interaction &ui)
{
    const bool started = alternative
                              ? startScreenSharing(settings.text(cfg::RemoteHelpHost).trimmed(), desktop, ui)
                              : openSupportTool(settings.text(cfg::RemoteSupportAddress),
                                                QFileInfo(settings.path()).absolutePath(), desktop, ui);
    if (started)
        ui.showMessage(QStringLiteral("Сообщите оператору код сеанса: id:") +
                       ConfigRow(db).text(QStringLiteral("RegistrationCode")));
    return started;
}

}  // namespace help
