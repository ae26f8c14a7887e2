#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

int main(int argc, char **argv)
{
    setUpTestEnvironment();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
