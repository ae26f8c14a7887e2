#pragma once

#include <QString>

class Settings;
struct SettingKey;

// Where save and export dialogs open: the folder the same kind of file went
// to last, else the user's Documents folder; never the program's data
// directory (beside Config.ini), where a user's file would be lost among the
// program's own.
namespace savefolders {

// The kind of file a save dialog is for, told by its caption.
const SettingKey &kindOfCaption(const QString &caption);
// The folder to open, with `suggestedName` in it when there is one.
QString startPath(Settings &settings, const SettingKey &kind, const QString &suggestedName = {});
// Keeps the folder of `chosenFile` for the next dialog of this kind.
void remember(Settings &settings, const SettingKey &kind, const QString &chosenFile);

}  // namespace savefolders
