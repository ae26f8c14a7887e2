#pragma once

class QCoreApplication;

// Qt's own texts in Russian: standard buttons ("Да", "Нет", "Отмена"), file
// and print dialogs, context menus. False when the translation is not
// installed (package qt6-translations-l10n); Qt's texts stay English then.
bool InstallRussianQtTranslations(QCoreApplication &app);
