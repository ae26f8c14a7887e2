/*
 * Entry point of the GUI tests: sets up the environment before the QApplication exists, installs
 * Russian Qt translations and locale, then runs every registered test.
 */
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/window/QtTranslations.h"

int main(int argc, char **argv)
{
    setUpTestEnvironment();
    QApplication app(argc, argv);
    InstallRussianQtTranslations(app);  // the window's own start does the same
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
