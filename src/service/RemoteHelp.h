#pragma once

#include <QString>
#include <QStringList>

class Database;
class Interaction;
class Settings;

namespace help {

class DesktopActions;

// The operator's viewer listens for the client's screen here.
inline constexpr int RemoteHelpPort = 5500;

// x11vnc's arguments for one session shared with the viewer at `host`: a
// reverse connection only (nothing listens here), ending when the operator
// leaves or nobody answers within a minute. `display` empty: x11vnc's own choice.
QStringList remoteHelpArguments(const QString &host, const QString &display);

// "Помощь". `alternative` ("Альтернативная помощь") shares this screen with
// the distributor's operator through x11vnc; otherwise the remote-support
// tool the distributor names (an installer or a page) is opened with the
// desktop's handler. Either way the user is told the session code to give the
// operator. Nothing is downloaded. True when something was started or opened.
bool RunRemoteHelp(Settings &settings, Database &db, bool alternative, DesktopActions &desktop,
                   Interaction &ui);

}  // namespace help
