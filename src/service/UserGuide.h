#pragma once

#include <QString>

class Interaction;

namespace help {

class DesktopActions;

// The user guide that ships with the program: installed under
// <prefix>/share/veldana-client/guide beside <prefix>/bin; a program run from
// its build tree finds the sources' docs/guide. Empty when neither is there.
QString userGuidePath(const QString &executableDir);

// "Инструкция": opens the guide with the desktop's handler.
bool OpenUserGuide(const QString &executableDir, DesktopActions &desktop, Interaction &ui);

}  // namespace help
