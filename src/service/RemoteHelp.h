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
// leaves or nobody answers within a minute. `sessionId` not empty: `host` is
// a repeater that pairs the session with the operator by that id. `display`
// empty: x11vnc's own choice.
QStringList remoteHelpArguments(const QString &host, const QString &sessionId, const QString &display);

// "Помощь". `alternative` ("Альтернативная помощь") shares this screen with
// the distributor's operator through x11vnc, straight to the operator's
// viewer or, with `Servers/RemoteHelpRepeater`, through a repeater under the
// client code as session id, which the user is then told to give the
// operator. Otherwise the remote-support tool the distributor names (an
// installer or a page) is opened with the desktop's handler. Nothing is
// downloaded. True when something was started or opened.
bool RunRemoteHelp(Settings &settings, Database &db, bool alternative, DesktopActions &desktop, Interaction &ui);

}  // namespace help
