/*
 * Starts remote help in one of two ways. One opens the configured support address with the desktop
 * handler. The other launches a screen-sharing program that connects out to an operator's host,
 * optionally through a repeater keyed by the client's registration code. Each failure is shown to
 * the user and gives false. The DesktopActions interface lets tests replace the finding, starting
 * and opening.
 */
#include "RemoteHelp.h"

#include "DesktopActions.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"

#include <QFileInfo>

namespace help {

namespace {

const QString kViewer = QStringLiteral("x11vnc");

bool startScreenSharing(const QString &host, const QString &sessionId, DesktopActions &desktop, Interaction &ui)
{
    if (host.isEmpty()) {
        ui.showError(QStringLiteral("Не задан адрес удалённой помощи (RemoteHelpHost в разделе [Servers] "
                                    "файла Config.ini)"));
        return false;
    }
    // The program is looked up by name on PATH; an empty result means it is not installed, and
    // this is reported before anything is started.
    const QString program = desktop.findProgram(kViewer);
    if (program.isEmpty()) {
        ui.showError(QStringLiteral("Программа удалённой помощи x11vnc не найдена: установите пакет x11vnc "
                                    "(sudo apt install x11vnc)"));
        return false;
    }
    // DISPLAY is passed on so the current X display is shared; when it is unset, the argument is
    // left out.
    if (!desktop.startDetached(program, remoteHelpArguments(host, sessionId, qEnvironmentVariable("DISPLAY")))) {
        ui.showError(QStringLiteral("Не удалось запустить %1").arg(program));
        return false;
    }
    return true;
}

bool openSupportTool(const QString &address, const QString &dataDir, DesktopActions &desktop, Interaction &ui)
{
    // addressUrl gives an empty URL for blank text, which is how a missing setting shows up here.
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

QStringList remoteHelpArguments(const QString &host, const QString &sessionId, const QString &display)
{
    // Example: host h with id 42 gives "repeater=ID:42+h:5500"; with no id it is just "h:5500".
    const QString endpoint = QStringLiteral("%1:%2").arg(host).arg(RemoteHelpPort);
    QStringList args{QStringLiteral("-connect"),
                     sessionId.isEmpty() ? endpoint : QStringLiteral("repeater=ID:%1+%2").arg(sessionId, endpoint),
                     QStringLiteral("-rfbport"),
                     QStringLiteral("0"),
                     QStringLiteral("-once"),
                     QStringLiteral("-timeout"),
                     QStringLiteral("60"),
                     QStringLiteral("-nopw"),
                     QStringLiteral("-quiet")};
    if (!display.isEmpty())
        args << QStringLiteral("-display") << display;
    return args;
}

bool RunRemoteHelp(Settings &settings, Database &db, bool alternative, DesktopActions &desktop, Interaction &ui)
{
    // A relative support address is resolved against the directory that holds the settings file.
    if (!alternative)
        return openSupportTool(settings.text(cfg::RemoteSupportAddress), QFileInfo(settings.path()).absolutePath(),
                               desktop, ui);
    // Only a repeater knows the session by its code: the operator's own
    // viewer takes whoever connects, and the code would tell it nothing.
    QString sessionId;
    if (settings.flag(cfg::RemoteHelpRepeater)) {
        // The stored registration code becomes the session id, trimmed so stray spaces do not
        // reach the repeater argument.
        sessionId = ConfigRow(db).text(conf::RegistrationCode).trimmed();
        if (sessionId.isEmpty()) {
            ui.showError(QStringLiteral("Нет кода клиента"));
            return false;
        }
    }
    if (!startScreenSharing(settings.text(cfg::RemoteHelpHost).trimmed(), sessionId, desktop, ui))
        return false;
    // The id is shown only after the program has started, since the operator needs it to find this
    // session.
    if (!sessionId.isEmpty())
        ui.showMessage(QStringLiteral("Сообщите оператору код сеанса: id:") + sessionId);
    return true;
}

}  // namespace help
